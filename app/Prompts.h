// TPrompts: every question and message a window puts to the user (message
// boxes, yes/no questions, file, folder and colour pickers) goes through this
// interface, so that the rules behind the windows ask without a display and
// no test ever waits on a real modal dialog. The desktop program implements
// it with Qt's dialogs (kept on top, centred on their window); testing/ has a
// scripted fake that answers from a queue and records what was asked.
//
// Texts are shown as plain text: log data and error messages never become
// mark-up.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TPrompts {
 public:
  enum class TAnswer { Yes, No, Cancel };

  virtual ~TPrompts() = default;

  // An information box with OK.
  virtual void Inform(const std::string& title, const std::string& text) = 0;
  // An error box with OK.
  virtual void ShowError(const std::string& title, const std::string& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& title, const std::string& question) = 0;
  // A question with Yes, No and Cancel.
  virtual TAnswer ConfirmOrCancel(const std::string& title, const std::string& question) = 0;
  // A line of text, starting with `initial`; none when cancelled.
  virtual std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                             const std::string& initial) = 0;
  // A file to open, among files matching `filter` ("Triggers (*.Triggers)");
  // none when cancelled.
  virtual std::optional<std::string> PickFileToOpen(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& filter) = 0;
  // A file to write; none when cancelled.
  virtual std::optional<std::string> PickFileToSave(const std::string& title,
                                                    const std::string& fileName,
                                                    const std::string& filter) = 0;
  // A folder; none when cancelled.
  virtual std::optional<std::string> PickFolder(const std::string& title,
                                                const std::string& folder) = 0;
  // A colour as 0x00BBGGRR; none when cancelled.
  virtual std::optional<uint32_t> PickColour(const std::string& title, uint32_t colour) = 0;
};
