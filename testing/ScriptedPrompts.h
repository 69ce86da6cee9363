// TScriptedPrompts: TPrompts for tests. Each question takes the next answer
// queued for its kind (a question with none queued is listed in Unanswered,
// which a test checks is empty, and gets No, Cancel or nothing), and
// everything asked or shown is recorded as "Kind: title: text".
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/Prompts.h"

class TScriptedPrompts : public TPrompts {
 public:
  std::vector<std::string> Asked;
  std::deque<TAnswer> Answers;                   // Confirm and ConfirmOrCancel
  std::deque<std::optional<std::string>> Texts;  // AskText and the pickers of names
  std::deque<std::optional<uint32_t>> Colours;   // PickColour
  std::vector<std::string> Unanswered;           // asked with no answer queued

  void Inform(const std::string& title, const std::string& text) override {
    Asked.push_back("Inform: " + title + ": " + text);
  }
  void ShowError(const std::string& title, const std::string& text) override {
    Asked.push_back("Error: " + title + ": " + text);
  }
  bool Confirm(const std::string& title, const std::string& question) override {
    Asked.push_back("Confirm: " + title + ": " + question);
    return Next(Answers, TAnswer::No) == TAnswer::Yes;
  }
  TAnswer ConfirmOrCancel(const std::string& title, const std::string& question) override {
    Asked.push_back("ConfirmOrCancel: " + title + ": " + question);
    return Next(Answers, TAnswer::Cancel);
  }
  std::optional<std::string> AskText(const std::string& title, const std::string& label,
                                     const std::string& initial) override {
    Asked.push_back("AskText: " + title + ": " + label);
    return Next(Texts, std::optional<std::string>());
  }
  std::optional<std::string> PickFileToOpen(const std::string& title, const std::string& folder,
                                            const std::string& filter) override {
    Asked.push_back("PickFileToOpen: " + title);
    return Next(Texts, std::optional<std::string>());
  }
  std::optional<std::string> PickFileToSave(const std::string& title, const std::string& fileName,
                                            const std::string& filter) override {
    Asked.push_back("PickFileToSave: " + title);
    return Next(Texts, std::optional<std::string>());
  }
  std::optional<std::string> PickFolder(const std::string& title,
                                        const std::string& folder) override {
    Asked.push_back("PickFolder: " + title);
    return Next(Texts, std::optional<std::string>());
  }
  std::optional<uint32_t> PickColour(const std::string& title, uint32_t colour) override {
    Asked.push_back("PickColour: " + title);
    return Next(Colours, std::optional<uint32_t>());
  }

 private:
  template <class T>
  T Next(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) {
      Unanswered.push_back(Asked.back());
      return otherwise;
    }
    T answer = queue.front();
    queue.pop_front();
    return answer;
  }
};
