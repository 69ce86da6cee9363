// The department wizard's part of the desktop program's screenshot tour:
// the wizard on a fixed office (groups sales, finance, it and marketing; a
// user in two of them, so that the conflict page shows), one picture per
// page ("department-wizard-<nn>-<page>.png"), and the Unavailable page of a
// source that cannot work. The wizard is never finished: the program's
// departments stay as they are.
//
// Thread safety: main thread only.
#pragma once

#include <QPixmap>
#include <functional>
#include <string>

class TPrompts;
class TVexaCommands;

// One tick: even steps arrange a page, odd steps take it; false when done.
bool DepartmentWizardTourStep(int step, TVexaCommands& application, TPrompts& prompts,
                              const std::function<void(const QPixmap&, const std::string&)>& save);
