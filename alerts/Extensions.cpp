/*
 * Runs and stores administrator-defined command extensions. Run first splits the template with
 * SplitCommandTemplate and sends a web address or an existing non-program target to the desktop's
 * default handler. Otherwise it builds the full argument vector with Arguments and starts a
 * detached process. The template is split before "%1" is replaced, so the parameter can only
 * change the text of parts that already exist. Loading reads into a separate list first, so a
 * failed read leaves the caller's list as it was.
 */
#include "alerts/Extensions.h"

#include "core/AdvFactories.h"
#include "core/AdvFilers.h"
#include "core/AdvPaths.h"
#include "core/AdvShell.h"
#include "core/AdvXMLFilers.h"
#include "platform/FileSystem.h"
#include "platform/Processes.h"

ADV_ABSTRACT_CLASS_IMPL(TVexaExtension, TAdvNamed)
ADV_CLASS_IMPL(TExecutableExtension, TVexaExtension)
ADV_CLASS_IMPL(TVexaExtensions, TAdvNamedList)

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Arguments separated by blanks and tabs; a double quote starts or ends a
// stretch in which blanks belong to the argument. A pair of quotes with
// nothing between them still makes an (empty) argument.
void SplitArguments(std::string_view text, std::vector<std::string>& arguments) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    std::string argument;
    bool quoted = false;
    // Inside a quoted stretch a blank does not end the argument, and the quote characters are
    // dropped. For `a "b c"d` this gives "a" and "b cd". An unclosed quote runs to the end of the
    // text.
    for (; i < text.size() && (quoted || !IsBlank(text[i])); ++i) {
      if (text[i] == '"')
        quoted = !quoted;
      else
        argument += text[i];
    }
    arguments.push_back(std::move(argument));
  }
}

// "scheme:" of two or more characters (a drive letter "C:" is a path).
bool IsWebAddress(std::string_view text) {
  size_t i = 0;
  // OR-ing with 0x20 turns ASCII capitals into lower case, so the first character must be a
  // letter.
  if (text.empty() || !((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z')) return false;
  while (i < text.size() && text[i] != ':') {
    const char c = text[i];
    const bool ok = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '-' || c == '.';
    if (!ok) return false;
    ++i;
  }
  // "mailto:x" stops at i=6 and passes. "C:\x" stops at i=1 and is a path. "http" has no colon, so
  // i equals the size and it fails.
  return i >= 2 && i < text.size();
}

// An existing file or folder that is not a program.
bool IsDocument(const std::string& path) {
  platform::TFileStatus status;
  // A successful QueryFile stands for "exists". Folders pass as well as files.
  return platform::QueryFile(path, status) && !platform::IsExecutableFile(path);
}

}  // namespace

void TVexaExtension::Assign(const TAdvObject& source) {
  TAdvNamed::Assign(source);
  m_binding = static_cast<const TVexaExtension&>(source).m_binding;
}

void TVexaExtension::Define(TAdvFiler& filer) {
  TAdvNamed::Define(filer);
  filer.Field("Binding").DefineInteger(m_binding);
}

std::string TExecutableExtension::TypeName() const {
  return "Run executable";
}

std::vector<std::string> TExecutableExtension::Arguments(const std::string& parameter) const {
  std::vector<std::string> arguments = SplitCommandTemplate(m_command);
  for (std::string& argument : arguments) argument = ReplaceParameter(argument, parameter);
  // The template "%1" with an empty parameter leaves an empty program, and this clears the list so
  // that nothing runs.
  if (!arguments.empty() && arguments[0].empty()) arguments.clear();
  return arguments;
}

bool TExecutableExtension::Run(const std::string& parameter) {
  const std::vector<std::string> parts = SplitCommandTemplate(m_command);
  if (parts.empty()) return false;
  // A web address or a document goes to the desktop's handler, as the shell's
  // "open" of the original design did. In an address the parameter is
  // percent-encoded, so that a name holding "&", "#" or blanks stays one
  // value of the address.
  if (IsWebAddress(parts[0]))
    return platform::OpenWithDefaultHandler(ReplaceParameter(parts[0], UrlEncode(parameter)));
  // The raw parameter is used here, so a template such as "/docs/%1.pdf" with "bob" is checked as
  // "/docs/bob.pdf".
  const std::string target = ReplaceParameter(parts[0], parameter);
  if (IsDocument(target)) return platform::OpenWithDefaultHandler(target);
  // Arguments splits m_command again and replaces "%1" in every part, including the program.
  const std::vector<std::string> arguments = Arguments(parameter);
  if (arguments.empty()) return false;
  return platform::StartDetachedProcess(arguments);
}

void TExecutableExtension::Assign(const TAdvObject& source) {
  TVexaExtension::Assign(source);
  m_command = static_cast<const TExecutableExtension&>(source).m_command;
}

void TExecutableExtension::Define(TAdvFiler& filer) {
  TVexaExtension::Define(filer);
  filer.Field("Command").DefineString(m_command);
}

void TVexaExtensions::TakeExtensionsOf(const TVexaExtensions& source) {
  // Without this check, Clear would empty the source before it is copied.
  if (&source == this) return;
  Clear();
  for (int i = 0; i < source.Count(); ++i)
    if (source.Extension(i)) Add(source.Extension(i)->Clone());
}

std::vector<std::string> SplitCommandTemplate(std::string_view command) {
  std::vector<std::string> parts;
  std::string_view rest;
  if (!command.empty() && command[0] == '"') {
    const size_t close = command.find('"', 1);
    // An unclosed leading quote names no program, so Run returns false.
    if (close == std::string_view::npos) return {};
    parts.emplace_back(command.substr(1, close - 1));
    rest = command.substr(close + 1);
  } else {
    // Only a space ends an unquoted program; a tab stays part of the program text.
    const size_t blank = command.find(' ');
    parts.emplace_back(command.substr(0, blank));
    if (blank != std::string_view::npos) rest = command.substr(blank + 1);
  }
  // This happens for a command `""` or one that starts with a space.
  if (parts[0].empty()) return {};
  SplitArguments(rest, parts);
  return parts;
}

std::string ReplaceParameter(std::string_view text, std::string_view parameter) {
  std::string result;
  result.reserve(text.size() + parameter.size());
  size_t from = 0;
  // The search resumes after the marker in the template, not in `result`. So "%1%1" with "x" gives
  // "xx", and "%%1" gives "%x".
  for (size_t at; (at = text.find("%1", from)) != std::string_view::npos; from = at + 2) {
    result.append(text.substr(from, at - from));
    result.append(parameter);
  }
  result.append(text.substr(from));
  return result;
}

std::string LoadExtensionsFile(TVexaExtensions& extensions, const std::string& fileName) {
  if (!FileExists(fileName)) return {};
  // The file is loaded into scratch first, so an error leaves `extensions` untouched.
  TAdvRef<TVexaExtensions> scratch = AdvNew<TVexaExtensions>();
  std::string error = AdvLoadKeepingBad(*scratch, fileName, &TAdvXMLReader::ClassInfo);
  if (!error.empty()) return error;
  extensions.Clear();
  for (int i = 0; i < scratch->Count(); ++i)
    if (scratch->Extension(i)) extensions.Add(scratch->Extension(i)->Retain());
  return {};
}

void SaveExtensionsFile(TVexaExtensions& extensions, const std::string& fileName) {
  extensions.SaveToFile(fileName, &TAdvXMLWriter::ClassInfo);
}

void RegisterExtensionClasses() {
  AdvFactory().Register(&TVexaExtension::ClassInfo);
  AdvFactory().Register(&TExecutableExtension::ClassInfo);
  AdvFactory().Register(&TVexaExtensions::ClassInfo);
}
