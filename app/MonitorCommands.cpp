/*
 * Runs the vexa-monitor command line. RunMonitorCommand builds one TCommandSession, a TVexa
 * application with a TConsoleWindows as its interface, and Dispatch picks a handler by command and
 * sub-command. Each handler first takes its options and plain words out through TArguments, so a
 * wrong argument raises TUsageError before anything is loaded. Then Load reads the configuration
 * under the instance lock, and Guarded turns library exceptions into status 1. Configuration
 * commands save what they changed themselves. run hands control to the application's Execute loop
 * and turns its outcome into a summary and a status.
 */
#include "app/MonitorCommands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>

#include "alerts/Alerts.h"
#include "alerts/Triggers.h"
#include "app/ConsoleWindows.h"
#include "app/InputChecks.h"
#include "app/SettingFields.h"
#include "app/Settings.h"
#include "app/StateFiles.h"
#include "app/Vexas.h"
#include "core/AdvAscii.h"
#include "core/AdvPaths.h"
#include "core/AdvStrings.h"
#include "core/AdvTexts.h"
#include "core/ErrorTexts.h"
#include "engine/Monitors.h"
#include "mail/MailTexts.h"
#include "monitor/LoaderStates.h"
#include "monitor/Loaders.h"
#include "monitor/MonitorFolders.h"
#include "platform/Signals.h"

namespace {

// Exit statuses: 0 done, 1 failed, 2 wrong usage (the text plus the usage on standard error).
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A wrong argument: the caller prints the text and the usage.
struct TUsageError {
  std::string Text;
};

// The words after the command, with "--name [value]" options taken out.
class TArguments {
 public:
  // first is clamped to the word count, so "input" alone yields an empty list rather than an
  // iterator past the end.
  TArguments(const std::vector<std::string>& words, size_t first)
      : m_words(words.begin() + std::ptrdiff_t(std::min(first, words.size())), words.end()) {}

  // Removes "--name" and returns whether it was there.
  bool Flag(const std::string& name) {
    // Only the first occurrence is removed. A repeated flag stays behind and is later rejected by
    // Positional as an unknown option.
    for (size_t i = 0; i < m_words.size(); ++i)
      if (m_words[i] == name) {
        m_words.erase(m_words.begin() + std::ptrdiff_t(i));
        return true;
      }
    return false;
  }
  // Removes "--name VALUE" (or "--name=VALUE") and returns the value.
  std::optional<std::string> Option(const std::string& name) {
    for (size_t i = 0; i < m_words.size(); ++i) {
      if (m_words[i] == name) {
        // A name given as the last word is a usage error. Otherwise the next word is the value as
        // it stands, even when it starts with "--".
        if (i + 1 >= m_words.size()) throw TUsageError{"Option " + name + " needs a value"};
        std::string value = m_words[i + 1];
        m_words.erase(m_words.begin() + std::ptrdiff_t(i), m_words.begin() + std::ptrdiff_t(i) + 2);
        return value;
      }
      // rfind at position 0 is a prefix test: "--mask=*.log" yields "*.log", and "--mask=" yields
      // an empty value, which InputAdd refuses.
      if (m_words[i].rfind(name + "=", 0) == 0) {
        std::string value = m_words[i].substr(name.size() + 1);
        m_words.erase(m_words.begin() + std::ptrdiff_t(i));
        return value;
      }
    }
    return std::nullopt;
  }
  // The remaining words, which must be exactly `count` plain words.
  std::vector<std::string> Positional(size_t count, const char* what) {
    // Only leftover words longer than two characters that start with "--" count as options, so
    // "--" alone and "-x" pass as plain words.
    for (const std::string& word : m_words)
      if (word.size() > 2 && word.compare(0, 2, "--") == 0)
        throw TUsageError{"Unknown option " + word};
    if (m_words.size() != count)
      throw TUsageError{m_words.size() < count ? std::string("Missing ") + what
                                               : "Unexpected argument '" + m_words[count] + "'"};
    return m_words;
  }

 private:
  std::vector<std::string> m_words;
};

uint32_t ParseTimer(const std::string& text) {
  uint32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: "500ms" fails because ptr stops at 'm', and a sign, an overflow or
  // 0 fails too. The accepted range is 1 to 3600000 ms, one hour.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value == 0 ||
      value > 3600000)
    throw TUsageError{"--timer takes milliseconds from 1 to 3600000, not '" + text + "'"};
  return value;
}

std::string YesNo(bool value) {
  return value ? "yes" : "no";
}

// One application object for one command, with the console as its
// interface.
class TCommandSession {
 public:
  // Members start in declaration order, so m_console exists before m_app is made and SetWindows is
  // given its address.
  TCommandSession(const std::string& program, std::ostream& out, std::ostream& err)
      : m_out(out), m_err(err), m_console(out, err), m_app(AdvNew<TVexa>()) {
    m_app->SetParameters({program});
    m_app->SetWindows(&m_console);
  }
  // Any exception is swallowed: one escaping a destructor would end the program.
  ~TCommandSession() {
    // Frees the engine and unloads the plug-ins; saves nothing (the
    // configuration commands save what they changed themselves).
    try {
      m_app->Finalise();
    } catch (...) {
    }
  }

  // Loads the configuration and the inputs' state under the instance lock;
  // false when that failed (the reason was shown). The activity (users file)
  // is neither read nor written by a configuration command.
  bool Load() {
    m_app->SetLockBeforeLoading(true);
    m_app->SetLoadActivity(false);
    return m_app->Prepare();
  }

  TVexa& App() { return *m_app; }
  TConsoleWindows& Console() { return m_console; }
  std::ostream& Out() { return m_out; }
  std::ostream& Err() { return m_err; }

 private:
  std::ostream& m_out;
  std::ostream& m_err;
  TConsoleWindows m_console;
  TAdvRef<TVexa> m_app;
};

// Runs a configuration step; library errors become status 1 with their text.
int Guarded(TCommandSession& session, const std::function<int()>& body) {
  // A usage error is passed on, so RunMonitorCommand prints the usage and returns 2. Other
  // std::exception types print one line and give 1. Exceptions not derived from std::exception
  // pass through.
  try {
    return body();
  } catch (const TUsageError&) {
    throw;
  } catch (const std::exception& error) {
    session.Err() << "error: " << TConsoleWindows::OneLine(ErrorText(error)) << std::endl;
    return kFailed;
  }
}

void SaveInputs(TVexa& app) {
  // Both files are written on every change: the inputs' list and their loader states.
  SaveInputsFile(app.Monitor().Inputs(), app.StateFile("Default.Inputs"));
  SaveLoaderStates(app.Monitor().Inputs(), app.StateFile(kLoaderStateFileName));
}

// --- input -----------------------------------------------------------------

int InputAdd(TCommandSession& session, TArguments& args) {
  // Every option is taken out first, so the single word left must be FOLDER.
  const std::optional<std::string> mask = args.Option("--mask");
  const std::optional<std::string> loaderName = args.Option("--loader");
  const std::optional<std::string> timerText = args.Option("--timer");
  const bool noRecurse = args.Flag("--no-recurse");
  const bool resolve = args.Flag("--resolve");
  const bool ignoreErrors = args.Flag("--ignore-errors");
  const bool ignoreModifiedTime = args.Flag("--ignore-modified-time");
  const bool fromEnd = args.Flag("--from-end");
  const std::string folder = args.Positional(1, "FOLDER")[0];
  // These checks come before Load, so an empty argument costs no configuration read.
  if (folder.empty()) throw TUsageError{"FOLDER must not be empty"};
  if (mask && mask->empty()) throw TUsageError{"--mask must not be empty"};
  const uint32_t timer = timerText ? ParseTimer(*timerText) : TMonitorFolder::kDefaultTimer;

  // A failed Load has already shown its reason on the console.
  if (!session.Load()) return kFailed;
  return Guarded(session, [&] {
    TVexa& app = session.App();
    const std::string path = TInputChecks::InputFolderPath(folder);
    TMonitorFolders& inputs = app.Monitor().Inputs();
    // The folder is checked as the input will read it: recursing unless --no-recurse was given.
    const TInputCheck where = TInputChecks::CheckFolder(inputs, path, !noRecurse);
    if (where.Refused()) {
      session.Err() << "error: " << where.Error << std::endl;
      return kFailed;
    }
    TLoaderClasses& loaders = app.Monitor().LoaderClasses();
    // Without --loader, the loader named in the settings is used.
    const std::string name = loaderName ? *loaderName : app.Settings().Loader();
    const TInputCheck loader = TInputChecks::CheckLoader(loaders, name);
    if (loader.Refused()) {
      session.Err() << "error: " << loader.Error << std::endl;
      return kFailed;
    }
    // Warnings print only after both checks pass, so a refused command shows just its error.
    for (const std::string& warning : where.Warnings)
      session.Err() << "warning: " << warning << std::endl;
    TAdvRef<TMonitorFolder> input = AdvNew<TMonitorFolder>();
    TAdvRef<TFolder> root(new TFolder(path));
    root->SetMask(mask ? *mask : TInputChecks::kDefaultMask);
    root->SetRecurse(!noRecurse);
    input->SetFolder(root.Detach());
    input->SetLoader(AdvCreate<TLoader>(loaders.GetByName(name)).Detach());
    input->SetResolve(resolve);
    input->SetIgnore(ignoreErrors);
    input->SetIgnoreModifiedTime(ignoreModifiedTime);
    input->SetTimer(timer);
    // A new input reads what its folder holds already, unless told to
    // start from the end of it.
    TInputChecks::SetStart(*input, fromEnd);
    // The input is added only once fully configured, and saved right after, so the inputs file
    // includes it.
    inputs.Add(input.Detach());
    SaveInputs(app);
    session.Out() << "Added input " << path << std::endl;
    return kDone;
  });
}

// The skipped records of every file of the tree, one line each.
void ListSkipped(std::ostream& out, const TContainer& container) {
  // Containers are walked depth first, and only their leaf inputs report skipped records.
  for (int i = 0; i < container.Inputs().Count(); ++i) {
    const TInput& child = *container.Inputs().Input(i);
    if (const auto* sub = AdvCast<TContainer>(&child)) {
      ListSkipped(out, *sub);
      continue;
    }
    const TInputIssue* skipped = child.Issues().Skipped();
    // A null record means nothing of that file was skipped.
    if (!skipped) continue;
    out << "  skipped: " << skipped->Count << (skipped->Count == 1 ? " line" : " lines") << " of '"
        << child.Name() << "', the first at byte " << skipped->First;
    // The latest byte is shown only when it differs from the first: "the first at byte 10" alone
    // means one position.
    if (skipped->Latest != skipped->First) out << ", the latest at byte " << skipped->Latest;
    out << ": " << TConsoleWindows::OneLine(skipped->Message) << std::endl;
  }
}

int InputList(TCommandSession& session, TArguments& args) {
  args.Positional(0, "");
  if (!session.Load()) return kFailed;
  TMonitorFolders& inputs = session.App().Monitor().Inputs();
  for (int i = 0; i < inputs.Count(); ++i) {
    TMonitorFolder& input = *inputs.Input(i);
    TFolder& root = input.Folder();
    // Without a loader object, the name stored with the input is shown, marked "(missing)" when
    // the loader is absent.
    std::string loader = input.Loader() ? input.Loader()->Name() : input.LoaderName();
    if (input.LoaderMissing()) loader += " (missing)";
    const TTreeProblems problems = input.Problems();
    session.Out() << root.Name() << "\tenabled=" << YesNo(input.Enabled()) << " loader=" << loader
                  << " mask=" << root.Mask() << " recurse=" << YesNo(root.Recurse())
                  << " resolve=" << YesNo(input.Resolve()) << " timer=" << input.Timer()
                  << " ignore-errors=" << YesNo(input.Ignore())
                  << " ignore-modified-time=" << YesNo(input.IgnoreModifiedTime())
                  << " skipped=" << problems.Skipped << " compressed=" << problems.Compressed
                  << std::endl;
    // What stands in the way, under the input's line.
    const TInputIssueState issue = input.IssueState();
    if (issue.Stopped) {
      session.Out() << "  stopped: " << TConsoleWindows::OneLine(issue.Text);
      if (!issue.Details.empty())
        session.Out() << " (" << TConsoleWindows::OneLine(issue.Details) << ")";
      session.Out() << std::endl;
    }
    if (const std::string text = problems.Text(); !text.empty())
      session.Out() << "  issue: " << TConsoleWindows::OneLine(text) << std::endl;
    // The tree lock is held from here to the end of this iteration, covering ListSkipped's walk,
    // and is released before the next input.
    std::lock_guard lock(input.TreeLock());
    ListSkipped(session.Out(), root);
  }
  return kDone;
}

// input resume / enable / disable FOLDER: changes the input's entry in the
// state file. No thread is started here: the next run goes on from it.
int InputState(TCommandSession& session, const std::string& sub, TArguments& args) {
  // The folder goes through InputFolderPath as in input add, so a relative argument finds the
  // stored absolute path.
  const std::string folder = args.Positional(1, "FOLDER")[0];
  if (!session.Load()) return kFailed;
  return Guarded(session, [&] {
    const std::string path = TInputChecks::InputFolderPath(folder);
    TMonitorFolder* input = session.App().Monitor().Inputs().FindByPath(path);
    if (!input) {
      session.Err() << "error: No input follows '" << path << "' (see: input list)" << std::endl;
      return kFailed;
    }
    std::string said;
    if (sub == "resume") {
      // The stop record is read before Resume, so the message can name the file and byte of the
      // record that was stopped on.
      const TStopRecord stop = input->StopRecord();
      const int64_t skipped = input->Resume(false);
      said = "Resumed input " + path;
      // Skipped bytes are mentioned only when Resume reports more than zero.
      if (skipped > 0)
        said += ", skipping " + std::to_string(skipped) + " bytes of '" + stop.File +
                "' from byte " + std::to_string(stop.First);
    } else {
      const bool enable = sub == "enable";
      input->SetEnabled(enable, false);
      said = (enable ? "Enabled input " : "Disabled input ") + path;
    }
    SaveInputs(session.App());
    session.Out() << said << std::endl;
    return kDone;
  });
}

int InputRemove(TCommandSession& session, TArguments& args) {
  const std::string folder = args.Positional(1, "FOLDER")[0];
  if (!session.Load()) return kFailed;
  return Guarded(session, [&] {
    TMonitorFolders& inputs = session.App().Monitor().Inputs();
    const std::string path = TInputChecks::InputFolderPath(folder);
    for (int i = 0; i < inputs.Count(); ++i) {
      // The match is by name, ignoring ASCII case, without resolving links: a folder given through
      // a link under another name is not found.
      if (!SameTextAscii(inputs.Input(i)->Folder().Name(), path)) continue;
      // Only the first matching input is removed, and the file is saved at once.
      inputs.DeleteInput(i);
      SaveInputs(session.App());
      session.Out() << "Removed input " << path << std::endl;
      return kDone;
    }
    session.Err() << "error: No input follows '" << path << "'" << std::endl;
    return kFailed;
  });
}

// --- setting ---------------------------------------------------------------

int SettingList(TCommandSession& session, TArguments& args) {
  args.Positional(0, "");
  if (!session.Load()) return kFailed;
  for (const TSettingField& field : ListSettingFields(session.App().Settings())) {
    // A listing ends up on screens and in logs: the password is only said
    // to be set (setting get shows it).
    const bool secret = SameTextAscii(field.Name, "Emails.Password") && !field.Value.empty();
    session.Out() << field.Name << "=" << (secret ? "********" : field.Value) << std::endl;
  }
  return kDone;
}

int SettingGet(TCommandSession& session, TArguments& args) {
  const std::string name = args.Positional(1, "NAME")[0];
  if (!session.Load()) return kFailed;
  TSettingField field;
  // An unknown name is an error with status 1, not a usage error.
  if (!GetSettingField(session.App().Settings(), name, field)) {
    session.Err() << "error: Unknown setting '" << name << "' (see: setting list)" << std::endl;
    return kFailed;
  }
  session.Out() << field.Value << std::endl;
  return kDone;
}

int SettingSet(TCommandSession& session, TArguments& args) {
  const std::vector<std::string> words = args.Positional(2, "NAME and VALUE");
  if (!session.Load()) return kFailed;
  return Guarded(session, [&] {
    // The settings file is written only when the set returned. An exception from either step
    // becomes an error line and status 1.
    SetSettingField(session.App().Settings(), words[0], words[1]);
    session.App().SaveSettingsFile();
    return kDone;
  });
}

// --- trigger ---------------------------------------------------------------

// Splits "a@x;b@y" and checks each address; raises a usage error for one
// that no relay would take.
std::vector<std::string> ParseAddresses(const std::string& text) {
  std::vector<std::string> addresses;
  // ParseAddressList returns the first entry it rejects, or an empty string when all pass.
  if (const std::string bad = ParseAddressList(text, addresses); !bad.empty())
    throw TUsageError{"'" + bad + "' is not an e-mail address"};
  // A list that yields no address, even with nothing rejected, is refused as well.
  if (addresses.empty()) throw TUsageError{"--to needs at least one e-mail address"};
  return addresses;
}

int TriggerCommand(TCommandSession& session, const std::string& sub, TArguments& args) {
  if (sub == "list") {
    args.Positional(0, "");
    if (!session.Load()) return kFailed;
    TTriggers& triggers = session.App().Monitor().Triggers();
    for (int i = 0; i < triggers.Count(); ++i) {
      const TTrigger& trigger = *triggers.Trigger(i);
      std::string to;
      for (int j = 0; j < trigger.Tos().Count(); ++j)
        to += (j ? ";" : "") + trigger.Tos().GetItem(j);
      session.Out() << trigger.Name() << "\tkind=" << TypeName(&trigger)
                    << " priority=" << LowerAscii(PriorityName(trigger.Priority()))
                    << " enabled=" << YesNo(trigger.Enabled())
                    << " notify=" << (trigger.Notify() ? (to.empty() ? "yes" : to) : "no")
                    << std::endl;
    }
    return kDone;
  }
  // list is handled above. Any other sub-command is checked before options are taken, so "trigger
  // foo" is reported as unknown.
  if (sub != "enable" && sub != "disable" && sub != "notify")
    throw TUsageError{"Unknown command 'trigger" + (sub.empty() ? "" : " " + sub) + "'"};
  std::optional<std::string> to;
  bool off = false;
  if (sub == "notify") {
    to = args.Option("--to");
    off = args.Flag("--off");
    // Exactly one must be given: both together, or neither, is a usage error.
    if (to.has_value() == off) throw TUsageError{"trigger notify takes either --to or --off"};
  }
  const std::string name = args.Positional(1, "NAME")[0];
  // Addresses are parsed before Load, so a bad one is a usage error with nothing loaded.
  const std::vector<std::string> addresses = to ? ParseAddresses(*to) : std::vector<std::string>{};
  if (!session.Load()) return kFailed;
  return Guarded(session, [&] {
    TTrigger* trigger = session.App().Monitor().Triggers().FindTrigger(name);
    if (!trigger) {
      session.Err() << "error: No trigger named '" << name << "' (see: trigger list)" << std::endl;
      return kFailed;
    }
    if (sub == "enable" || sub == "disable") {
      trigger->SetEnabled(sub == "enable");
    } else if (off) {
      trigger->SetNotify(false);
    } else {
      // The list is replaced, not extended: "--to a@x" after "--to b@y" leaves only a@x.
      trigger->Tos().Clear();
      for (const std::string& address : addresses) trigger->Tos().Add(address);
      trigger->SetNotify(true);
    }
    // The triggers are saved after any of the three changes.
    session.App().SaveTriggers();
    return kDone;
  });
}

}  // namespace

std::string MonitorUsage() {
  return "usage: vexa-monitor COMMAND ...\n"
         "  input add FOLDER [--mask M] [--loader NAME] [--no-recurse] [--resolve]\n"
         "                   [--timer MS] [--ignore-errors] [--ignore-modified-time]\n"
         "                   [--from-end]\n"
         "  input list\n"
         "  input remove FOLDER\n"
         "  input resume FOLDER\n"
         "  input enable FOLDER\n"
         "  input disable FOLDER\n"
         "  setting list\n"
         "  setting get NAME\n"
         "  setting set NAME VALUE\n"
         "  trigger list\n"
         "  trigger enable NAME\n"
         "  trigger disable NAME\n"
         "  trigger notify NAME --to ADDR[;ADDR...]\n"
         "  trigger notify NAME --off\n"
         "  run [--until-idle]\n";
}

namespace {

// run does not call Load: loading is left to Execute, and Started() tells whether it got that far.
int Run(TCommandSession& session, TArguments& args) {
  const bool untilIdle = args.Flag("--until-idle");
  args.Positional(0, "");
  // SIGINT and SIGTERM are installed before Execute, so they end the run through the application's
  // shutdown. Broken pipes are ignored, so output piped into a closed reader does not kill the
  // process through SIGPIPE.
  platform::InstallStopSignals();
  platform::IgnoreBrokenPipes();
  TVexa& app = session.App();
  TConsoleWindows& console = session.Console();
  console.SetUntilIdle(untilIdle);
  // The progress line is drawn only when standard error is a terminal.
  console.SetProgress(platform::StandardErrorIsTerminal());
  app.SetBackToBack(true);
  app.SetHitsWake(platform::WakeWaiter);
  app.SetLeaveEngineAtExit(true);
  app.SetLogonArguments("run");
  const int status = app.Execute();
  // An application that never started prints no summary and gives status 1.
  if (!app.Started()) return kFailed;
  const TMonitorCounters& counters = app.FinalCounters();
  session.Out() << TConsoleWindows::SummaryLine(counters.Accepted, counters.Filtered,
                                                console.AlertCount(), console.IssueCount())
                << std::endl;
  // An input that stopped leaves lines unread until it is resumed: the run
  // did not do its work, whatever else went well.
  for (const std::string& stopped : console.StoppedInputs())
    session.Err() << "error: " << stopped << "; 'input resume' skips the record and goes on, "
                  << "'input enable' tries it again" << std::endl;
  // A state or configuration file a save could not write was shown as an
  // error; the run did not end well, even when a later save went through
  // (hits and tracking-log lines of a full spell are lost).
  if (app.FailedSaves() > 0 && app.SaveProblems().empty())
    session.Err() << "error: " << app.FailedSaves() << (app.FailedSaves() == 1 ? " save" : " saves")
                  << " during the run could not write every file; the last save wrote them all"
                  << std::endl;
  // Status 0 needs all three: Execute returned 0, no save failed, and no input stopped. One failed
  // save in an otherwise good run gives 1.
  const bool clean = status == 0 && app.FailedSaves() == 0 && console.StoppedInputs().empty();
  return clean ? kDone : kFailed;
}

int Dispatch(TCommandSession& session, const std::vector<std::string>& words) {
  // Missing words become empty strings, so "input" alone has an empty sub-command.
  const std::string command = words.empty() ? std::string() : words[0];
  const std::string sub = words.size() > 1 ? words[1] : std::string();
  // run has no sub-command, so its options start at index 1. The other commands start at 2.
  if (command == "run") {
    TArguments args(words, 1);
    return Run(session, args);
  }
  TArguments args(words, 2);
  if (command == "input") {
    if (sub == "add") return InputAdd(session, args);
    if (sub == "list") return InputList(session, args);
    if (sub == "remove") return InputRemove(session, args);
    if (sub == "resume" || sub == "enable" || sub == "disable")
      return InputState(session, sub, args);
  } else if (command == "setting") {
    if (sub == "list") return SettingList(session, args);
    if (sub == "get") return SettingGet(session, args);
    if (sub == "set") return SettingSet(session, args);
  } else if (command == "trigger") {
    return TriggerCommand(session, sub, args);
  }
  // Reached when a command or sub-command matched no handler: "input foo" reports "Unknown command
  // 'input foo'", and no words at all report a missing command.
  if (command.empty()) throw TUsageError{"Missing command"};
  throw TUsageError{"Unknown command '" + command + (sub.empty() ? "" : " " + sub) + "'"};
}

}  // namespace

int RunMonitorCommand(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& out, std::ostream& err) {
  // Help is recognised only as the first word, and before any class is registered or session
  // built, so it needs no configuration.
  if (!arguments.empty() &&
      (arguments[0] == "--help" || arguments[0] == "help" || arguments[0] == "-h")) {
    out << MonitorUsage();
    return kDone;
  }
  RegisterVexaClasses();
  TCommandSession session(program, out, err);
  try {
    return Dispatch(session, arguments);
  } catch (const TUsageError& error) {
    err << "vexa-monitor: " << error.Text << "\n" << MonitorUsage();
    return kUsage;
  }
}
