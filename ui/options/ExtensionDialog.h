// TdlgExtension: the editor of one extension (a command the status window
// runs against a user): "Description", "Command" with "Browse...", and how
// "%1" stands for the user. It edits its own object: a new one for
// ExecuteAdd, a copy for ExecuteEdit; the caller takes Extension() on OK.
//
// Thread safety: main thread only.
#pragma once

#include <QDialog>

#include "core/AdvObjects.h"

class QLineEdit;
class TExecutableExtension;
class TPrompts;

class TdlgExtension : public QDialog {
  Q_OBJECT

 public:
  TdlgExtension(TPrompts& prompts, QWidget* parent = nullptr);
  ~TdlgExtension() override;

  // "Add Extension" on a new extension; true on OK.
  bool ExecuteAdd();
  // "Edit Extension" on a copy of `extension`; true on OK.
  bool ExecuteEdit(const TExecutableExtension& extension);
  TExecutableExtension& Extension() const { return *m_extension; }

  // What the dialog does before and after it is shown, apart from showing
  // it (tests drive these without a modal loop).
  void Prepare(const char* caption, const TExecutableExtension* extension);
  // "Browse...": the chosen program becomes the command.
  void Browse();
  // OK: the fields go into the extension.
  void accept() override;

  QLineEdit* DescriptionEdit() const { return m_description; }
  QLineEdit* CommandEdit() const { return m_command; }
  const std::string& BrowseFolder() const { return m_browseFolder; }

 private:
  TPrompts& m_prompts;
  TAdvRef<TExecutableExtension> m_extension;
  std::string m_browseFolder;
  QLineEdit* m_description;
  QLineEdit* m_command;
};
