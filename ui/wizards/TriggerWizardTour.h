// The trigger wizard's pages for the screenshot tour: every page of every
// kind, one picture each ("trigger-wizard-<nn>-<page>.png").
//
// Thread safety: main thread only.
#pragma once

#include <QPixmap>
#include <functional>
#include <string>

class TPrompts;
class TVexaCommands;

// One tick: even steps arrange a page, odd steps take it; false when done.
bool TriggerWizardTourStep(int step, TVexaCommands& application, TPrompts& prompts,
                           const std::function<void(const QPixmap&, const std::string&)>& save);
