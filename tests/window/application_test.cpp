// A failure that escapes an event handler is shown, and the application goes on.
#include <QtTest>
#include <stdexcept>

#include "application.h"
#include "handler_guard.h"

using namespace zelvar;

namespace {

class TFailingWidget : public QWidget {
 protected:
  // Throws only for a User event; every other event takes QWidget's own path.
  bool event(QEvent* Event) override {
    if (Event->type() == QEvent::User) throw std::runtime_error("the handler failed");
    return QWidget::event(Event);
  }
};

}  // namespace

class TApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void failureShownThenNextEvent();
};

void TApplicationTest::failureShownThenNextEvent() {
  QStringList shown;
  // Collects messages instead of showing them, so the test can count them.
  ShowFailure = [&](const QString& Message) { shown << Message; };
  TFailingWidget widget;
  QEvent failing(QEvent::User);
  // The exception must be caught inside sendEvent and its text handed to ShowFailure.
  QCoreApplication::sendEvent(&widget, &failing);
  QCOMPARE(shown, QStringList{"the handler failed"});
  QEvent ordinary(QEvent::WindowTitleChange);
  // A later event on that widget still goes through and adds no message.
  QVERIFY(QCoreApplication::sendEvent(&widget, &ordinary));
  QCOMPARE(shown.size(), 1);
}

int main(int argc, char* argv[]) {
  // Runs under TApplication, not the application QTEST_MAIN would make.
  TApplication application(argc, argv);
  TApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
