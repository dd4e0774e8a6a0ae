// The calls of a library opened only when needed, bound by name.
#pragma once

#include <dlfcn.h>

namespace zelvar {

/// Sets function to library's call of that name; false where the library lacks it.
template <class TFunction>
bool BindSymbol(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace zelvar
