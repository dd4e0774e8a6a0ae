// libFuzzer entry: every input is a file's bytes; InputFromUtf8 must give what the plain
// reference decoder gives, by its fastest steps and by its portable ones: the same bytes and
// counts, or the same first fault, and FindUtf8Error must find that fault.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "input_text.h"
#include "utf8_reference.h"

namespace {

bool Same(const zelvar::TUtf8Input& actual, const zelvar::TUtf8Input& expected) {
  return actual.Error.has_value() == expected.Error.has_value() &&
         (actual.Error ? actual.Error->Offset == expected.Error->Offset &&
                             actual.Error->Fault == expected.Error->Fault
                       : actual.Input.Text == expected.Input.Text &&
                             actual.Input.UnknownCount == expected.Input.UnknownCount &&
                             actual.Input.DroppedCount == expected.Input.DroppedCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const zelvar::TUtf8Input expected = zelvar::testing::ReferenceInputFromUtf8(bytes);
  // The fastest steps (vector ones where the processor has them) and the portable ones.
  if (!Same(zelvar::InputFromUtf8(bytes), expected)) {
    std::fprintf(stderr, "InputFromUtf8 differs from the reference decoder\n");
    std::abort();
  }
  if (!Same(zelvar::InputFromUtf8(bytes, true, zelvar::TUtf8Steps::Portable), expected)) {
    std::fprintf(stderr, "InputFromUtf8's portable steps differ from the reference decoder\n");
    std::abort();
  }
  const std::optional<zelvar::TUtf8Error> found = zelvar::FindUtf8Error(bytes);
  if (found.has_value() != expected.Error.has_value() ||
      (found &&
       (found->Offset != expected.Error->Offset || found->Fault != expected.Error->Fault))) {
    std::fprintf(stderr, "FindUtf8Error differs from the reference decoder\n");
    std::abort();
  }
  return 0;
}
