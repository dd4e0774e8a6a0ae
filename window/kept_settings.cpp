/*
 * Reads and writes the kept target, direction and break rule, each call opening its own QSettings
 * on the one file, so each store is written on its own and each read sees the last store.
 */
#include "kept_settings.h"

#include <QSettings>
#include <QString>

namespace zelvar {
namespace {

// $XDG_CONFIG_HOME/zelvar/zelvar.conf, which QSettings replaces whole on each write.
const QString kSettingsName = QStringLiteral("zelvar");
const QString kBreakKey = QStringLiteral("lines/break-at-spaces");
const QString kTargetKey = QStringLiteral("measure/target");
const QString kDirectionKey = QStringLiteral("convert/direction");
// The direction is kept under these words, not as the enum's number.
const QString kToArabicName = QStringLiteral("reverse");
const QString kToCodesName = QStringLiteral("forward");

}  // namespace

TMeasureTarget StoredTarget() {
  const QSettings settings(kSettingsName, kSettingsName);
  const QString name = settings.value(kTargetKey).toString();
  // A missing key reads as an empty name, and any name MeasureTargetFromName does not take falls
  // back to Windows.
  return MeasureTargetFromName(name.toStdString()).value_or(TMeasureTarget::Windows);
}

void StoreTarget(TMeasureTarget Target) {
  QSettings settings(kSettingsName, kSettingsName);
  // Stored as MeasureTargetName's text, the form StoredTarget reads back.
  settings.setValue(kTargetKey, QString::fromLatin1(MeasureTargetName(Target)));
}

TDirection StoredDirection() {
  const QSettings settings(kSettingsName, kSettingsName);
  // Only the exact word kToArabicName gives ToArabic; a missing key or any other text gives
  // ToCodes.
  return settings.value(kDirectionKey).toString() == kToArabicName ? TDirection::ToArabic
                                                                   : TDirection::ToCodes;
}

void StoreDirection(TDirection Direction) {
  QSettings settings(kSettingsName, kSettingsName);
  settings.setValue(kDirectionKey,
                    Direction == TDirection::ToArabic ? kToArabicName : kToCodesName);
}

TBreakRule StoredBreakRule() {
  const QSettings settings(kSettingsName, kSettingsName);
  // Kept as a bool that is true only for AtSpaces; a missing key reads as false.
  return settings.value(kBreakKey, false).toBool() ? TBreakRule::AtSpaces : TBreakRule::BetweenRuns;
}

void StoreBreakRule(TBreakRule Rule) {
  QSettings settings(kSettingsName, kSettingsName);
  settings.setValue(kBreakKey, Rule == TBreakRule::AtSpaces);
}

}  // namespace zelvar
