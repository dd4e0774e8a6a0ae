/*
 * Keeps the measuring target between starts under one key of the application's QSettings store,
 * saved as the target's name.
 */
#include "target_setting.h"

#include <QSettings>
#include <QString>

namespace zelvar {
namespace {

// $XDG_CONFIG_HOME/zelvar/zelvar.conf, which QSettings replaces whole on each write.
const QString kSettingsName = QStringLiteral("zelvar");
const QString kTargetKey = QStringLiteral("measure/target");

}  // namespace

TMeasureTarget StoredTarget() {
  const QSettings settings(kSettingsName, kSettingsName);
  const QString name = settings.value(kTargetKey).toString();
  // A missing key gives an empty name. Any name that MeasureTargetFromName does not accept falls
  // back to Windows.
  return MeasureTargetFromName(name.toStdString()).value_or(TMeasureTarget::Windows);
}

void StoreTarget(TMeasureTarget Target) {
  QSettings settings(kSettingsName, kSettingsName);
  settings.setValue(kTargetKey, QString::fromLatin1(MeasureTargetName(Target)));
}

}  // namespace zelvar
