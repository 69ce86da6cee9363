// The engine as the summary window and the detail dialogs see it: the
// status tests' world (fake application, real engine, pinned clock) with
// hits taken in the way the engine takes them, so that users, sessions and
// sites hold real figures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/ViewMail.h"
#include "ui/status/tests/StatusWorld.h"

struct TSummaryWorld : TStatusWorld {
  // The "Email to:" prompt: each question as "<caption>: <choices> [<the
  // one preselected>]", answered with Answer (none: cancelled).
  std::vector<std::string> Asked;
  std::optional<std::string> Answer = std::string("boss@example.com");
  TAddressPrompt AddressPrompt() {
    return [this](const std::string& caption, const std::vector<std::string>& choices, int pre) {
      std::string line = caption + ":";
      for (const std::string& choice : choices) line += " " + choice;
      Asked.push_back(line + " [" + std::to_string(pre) + "]");
      return Answer;
    };
  }

  // One hit of `user` to `site` `minutesAgo` minutes before now.
  TUser* Hit(const std::string& user, const std::string& site, double minutesAgo,
             uint32_t size = 1000, bool failed = false, const std::string& resource = "/",
             uint8_t protocol = kProtocolWeb) {
    auto hit = AdvNew<TVexaHit>();
    hit->Clear();
    hit->SetSource(user);
    hit->SetDestination(site);
    hit->SetResource(resource);
    hit->SetProfile("News");
    hit->SetProtocol(protocol);
    hit->SetStatus(failed ? kStatusFailed : 0);
    hit->Data().SourceSize = size;
    hit->SetInitiated(AdvNow() - minutesAgo / 1440.0);
    TUser* found = Engine().Users().FindForHit(*hit);
    found->Sessions().SetGap(Settings().Threshold());
    found->Sessions().AddHit(*hit);
    return found;
  }
};
