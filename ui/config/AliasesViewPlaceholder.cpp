// Stands in for the Aliases view until the alias docks are built: a page
// that says so. Deleted together with the view's real implementation.
#include <QLabel>
#include <QVBoxLayout>

#include "ui/config/AliasesView.h"
#include "ui/config/Docks.h"
#include "ui/widgets/ZuzTaskpad.h"

namespace {

class TdckAliasesPlaceholder : public TdckParent {
 public:
  TdckAliasesPlaceholder(QWidget* parent, TVexaCommands& application, TPrompts& prompts)
      : TdckParent("Aliases", application, prompts, parent) {
    auto* label = new QLabel(
        QStringLiteral("The Aliases view is not available yet in this version of Vexa."), this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    SetMainWidget(label);
    Taskpad()->hide();
  }
};

}  // namespace

TdckParent* CreateAliasesView(QWidget* parent, TVexaCommands& application, TPrompts& prompts) {
  return new TdckAliasesPlaceholder(parent, application, prompts);
}
