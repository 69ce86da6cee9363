// Fields whose object its owner holds in itself rather than through a
// reference of its own (a user's session list, an alert's hit set).
#pragma once

#include <string_view>

#include "core/AdvFilers.h"

// Reads the field in place, as into any object a field already holds (a
// stored object of another class is an error); a stored nil reads as the
// object emptied by `empty`. Written as DefineObject writes any object.
template <class T, class F>
void DefineHeldObject(TAdvFiler& filer, std::string_view field, T& object, F&& empty) {
  if (filer.IsReader() && filer.Peek() == TAdvFilerKind::Nil) {
    TAdvObject* none = nullptr;
    filer.Field(field).DefineObject(none, &T::ClassInfo);
    empty();
    return;
  }
  TAdvObject* held = &object;
  filer.Field(field).DefineObject(held, &T::ClassInfo);
}
