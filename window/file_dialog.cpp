#include "file_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace zelvar {

namespace {

// Room for the names beside the other columns, fitted: a few dozen letters.
constexpr QSize kRoomy(820, 520);

// The columns after the name (size, type, date) as wide as their heading and rows; the
// name takes the rest, and the user can still drag every border.
void FitColumns(QTreeView* View) {
  QHeaderView* header = View->header();
  for (int column = 1; column < header->count(); ++column) View->resizeColumnToContents(column);
  int others = 0;
  for (int column = 1; column < header->count(); ++column) {
    if (!header->isSectionHidden(column)) others += header->sectionSize(column);
  }
  header->resizeSection(0,
                        std::max(header->minimumSectionSize(), View->viewport()->width() - others));
}

}  // namespace

QString AskFilePath(QWidget* Parent, const QString& Title, const QString& Folder,
                    const QString& Filter, QFileDialog::AcceptMode Mode) {
  QFileDialog dialog(Parent, Title, Folder, Filter);
  dialog.setAcceptMode(Mode);
  dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  // Only Qt's own dialog has these parts; a desktop's dialog sizes itself.
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (view && model) {
    QSize size = dialog.sizeHint().expandedTo(kRoomy);
    if (const QScreen* screen = (Parent ? Parent->screen() : dialog.screen())) {
      size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    dialog.resize(size);
    // Qt draws a caption beside an icon at the far edge of a right-to-left button, away
    // from the icon, where its marks run into the border: the captions stand alone.
    for (auto* box : dialog.findChildren<QDialogButtonBox*>()) {
      for (QAbstractButton* button : box->buttons()) button->setIcon(QIcon());
    }
    // The rows come from another thread, folder by folder.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] { FitColumns(view); });
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace zelvar
