/*
 * Maps measure targets to the names a user gives and back, through one table, so both directions
 * agree.
 */
#include "measure_target.h"

#include <array>
#include <utility>

namespace zelvar {
namespace {

constexpr std::array<std::pair<TMeasureTarget, std::string_view>, 2> kNames{{
    {TMeasureTarget::Windows, "windows"},
    {TMeasureTarget::Wine, "wine"},
}};

}  // namespace

std::string_view MeasureTargetName(TMeasureTarget target) {
  for (const auto& [t, name] : kNames) {
    if (t == target) return name;
  }
  // A target missing from kNames gives an empty name.
  return {};
}

std::optional<TMeasureTarget> MeasureTargetFromName(std::string_view name) {
  for (const auto& [t, n] : kNames) {
    if (n == name) return t;
  }
  return std::nullopt;
}

}  // namespace zelvar
