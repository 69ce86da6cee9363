// The screenshot tour's pictures of the configuration window's Aliases view,
// one step per call (the tour's timer gives the window time to paint between
// steps):
//   aliases-users.png    the "User names" tab with the Unassigned list of
//                        the users the live demo brought
//   aliases-editor.png   the alias editor opened by "Add as new group" on
//                        two unassigned users
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

class QPixmap;
class TDesktopWindows;

// Runs step `step` (from 0); false once every picture was taken.
bool AliasesTourStep(int step, TDesktopWindows& windows,
                     const std::function<void(const QPixmap&, const std::string&)>& save);
