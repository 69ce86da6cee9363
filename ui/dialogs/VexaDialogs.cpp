#include "ui/dialogs/VexaDialogs.h"

#include <QInputDialog>
#include <QPointer>

#include "ui/dialogs/FamilyDialogs.h"
#include "ui/widgets/UiText.h"

TVexaDialogs::TVexaDialogs(TVexaCommands& application, TPrompts& prompts,
                           TAddressPrompt addressPrompt)
    : m_app(application),
      m_prompts(prompts),
      m_addressPrompt(std::move(addressPrompt)),
      m_manager([this](TDetailKind kind, const std::string& name) -> TDetailWindow* {
        const TDetailContext context{m_app, m_prompts, m_addressPrompt, m_manager};
        switch (kind) {
          case TDetailKind::Users:
            return new TdlgUsers(context, name);
          case TDetailKind::Alerts:
            return new TdlgAlerts(context, name);
          case TDetailKind::Issues:
            break;
        }
        return new TdlgIssues(context, name);
      }) {}

TVexaDialogs::~TVexaDialogs() {
  m_manager.CloseAll();
}

TdlgDetails* TVexaDialogs::ShowDetail(TDetailKind kind, const std::string& name, int index) {
  TDetailWindow& dialog = m_manager.ShowDetail(kind, name, index);
  return m_manager.Holds(&dialog) ? static_cast<TdlgDetails*>(&dialog) : nullptr;
}

TdlgDetails* TVexaDialogs::Find(TDetailKind kind, const std::string& name) const {
  return static_cast<TdlgDetails*>(m_manager.Find(kind, name));
}

TAddressPrompt QtAddressPrompt(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return [owner](const std::string& caption, const std::vector<std::string>& choices,
                 int preselected) -> std::optional<std::string> {
    QStringList items;
    for (const std::string& choice : choices) items << ToQString(choice);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(owner.data(), ToQString(caption), QStringLiteral("Address:"), items,
                              preselected, true, &ok);
    if (!ok) return std::nullopt;
    return FromQString(chosen);
  };
}
