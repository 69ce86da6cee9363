// The engine as the summary window and the detail dialogs see it: the
// status tests' world (fake application, real engine, pinned clock) with
// hits taken in the way the engine takes them, so that users, sessions and
// sites hold real figures.
#pragma once

#include <string>

#include "ui/status/tests/StatusWorld.h"

struct TSummaryWorld : TStatusWorld {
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
