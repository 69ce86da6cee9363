// TdlgLoader: the loader property dialog. It edits a copy of an input's
// loader with the property editor registered for the loader's class
// (TLoaderEditor, monitor/LoaderEditors.h), drawing the editor's fields as a
// form above "OK", "Cancel" and "Defaults". The caller assigns the copy back
// when Execute returns true.
//
// The editor object lives only while Execute runs, so one made by a plug-in
// never outlives the plug-in.
//
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "core/AdvObjects.h"
#include "ui/config/DialogParent.h"

class QPushButton;
class QVBoxLayout;
class TLoader;
class TLoaderClasses;
class TLoaderEditor;
class TVexaCommands;

class TdlgLoader : public TdlgParent {
  Q_OBJECT

 public:
  TdlgLoader(TVexaCommands& application, QWidget* parent = nullptr);
  ~TdlgLoader() override;

  // Edits `copy`; true when confirmed with OK and the editor stored its
  // fields into it. False at once, showing nothing, when the loader's class
  // has no editor; false after an error, which the application's error
  // display shows.
  bool Execute(TLoader& copy, const TLoaderClasses& registry);
  // Execute's set-up without the modal run (for pictures of the dialog):
  // binds the editor to `copy` and builds the form; false when there is no
  // editor. Raises what the editor raises. The editor is kept until the
  // next Load or Execute, or the dialog's end.
  bool Load(TLoader& copy, const TLoaderClasses& registry);

  QPushButton* DefaultsButton() const { return m_defaults; }
  // The editor while Execute runs, else null.
  TLoaderEditor* Editor() const { return m_editor.Get(); }
  // The control of each field, in the editor's order (QComboBox or
  // QLineEdit).
  const std::vector<QWidget*>& FieldControls() const { return m_controls; }

  void accept() override;

 private:
  using TdlgParent::Execute;
  // The form from the editor's fields (again after Defaults: the choices
  // may differ).
  void BuildFields();
  // Drops the form and the editor (and the editor's hold on the copy).
  void Release();
  void ReadFields();
  void Defaults();

  TVexaCommands& m_application;
  TAdvRef<TLoaderEditor> m_editor;
  QPushButton* m_defaults = nullptr;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_form = nullptr;         // rebuilt by BuildFields
  std::vector<QWidget*> m_controls;  // children of m_form
  bool m_failed = false;             // an error was shown during this run
};
