/*
 * Reads and writes the break rule as one boolean in the window's settings file, where true means
 * AtSpaces and a missing value reads as false, so as BetweenRuns.
 */
#include "break_setting.h"

#include <QSettings>
#include <QString>

namespace zelvar {
namespace {

// $XDG_CONFIG_HOME/zelvar/zelvar.conf, the file of every setting the window keeps.
const QString kSettingsName = QStringLiteral("zelvar");
const QString kBreakKey = QStringLiteral("lines/break-at-spaces");

}  // namespace

TBreakRule StoredBreakRule() {
  const QSettings settings(kSettingsName, kSettingsName);
  return settings.value(kBreakKey, false).toBool() ? TBreakRule::AtSpaces : TBreakRule::BetweenRuns;
}

void StoreBreakRule(TBreakRule Rule) {
  // The same organization and application name as the reader opens, so both reach one file.
  QSettings settings(kSettingsName, kSettingsName);
  settings.setValue(kBreakKey, Rule == TBreakRule::AtSpaces);
}

}  // namespace zelvar
