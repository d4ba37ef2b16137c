#include <loom/Tr.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <filesystem>
#endif

// Flags that only some systems have (the Win32 CRT lacks the POSIX ones).
#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif

namespace loom {

namespace {

// Paths are UTF-8. Windows' narrow file calls would read them in the ANSI code
// page, so there they go through the wide calls.
#ifdef _WIN32
std::filesystem::path WidePath(const String &path) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t *>(path.ToCString()), static_cast<size_t>(path.GetLength())));
}
int OpenPath(const String &path, int flags, int mode = 0) { return _wopen(WidePath(path).c_str(), flags, mode); }
int UnlinkPath(const String &path) { return _wunlink(WidePath(path).c_str()); }
#else
int OpenPath(const String &path, int flags, int mode = 0) { return open(path.ToCString(), flags, mode); }
int UnlinkPath(const String &path) { return unlink(path.ToCString()); }
#endif

int SyncFile(int fd) {
#ifdef _WIN32
  return _commit(fd);
#else
  return fsync(fd);
#endif
}

// Whether anything, a dangling link included, has that name.
bool NameTaken(const String &path) {
#ifdef _WIN32
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(WidePath(path), ec));
#else
  struct stat st;
  return lstat(path.ToCString(), &st) == 0;
#endif
}

// Creates and opens a new file named path + "." + six letters or digits. That
// name never ends in ".tr": left behind by a kill, it is never loaded.
int CreateTemporary(const String &path, String &temp) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".";
    for (int i = 0; i < 6; ++i)
      temp.Cat(kLetters[random() % (sizeof kLetters - 1)]);
    int fd = OpenPath(temp, O_WRONLY | O_BINARY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1; // errno is still EEXIST
}

// Gives the written temporary the name path, unless something has that name
// already: 0, or the reason (EEXIST when taken). Sets linked when the
// temporary still has its own name too, for the caller to remove.
int NameWithoutReplacing(const String &temp, const String &path, bool &linked) {
  linked = false;
#ifdef _WIN32
  if (MoveFileExW(WidePath(temp).c_str(), WidePath(path).c_str(), MOVEFILE_WRITE_THROUGH))
    return 0;
  switch (GetLastError()) {
  case ERROR_ALREADY_EXISTS:
  case ERROR_FILE_EXISTS: return EEXIST;
  case ERROR_ACCESS_DENIED: return EACCES;
  case ERROR_DISK_FULL: return ENOSPC;
  default: return EIO;
  }
#else
  // link() fails on an existing name, dangling links included.
  if (link(temp.ToCString(), path.ToCString()) == 0) {
    linked = true;
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP && errno != ENOSYS)
    return errno;
  // A file system without hard links: a rename that refuses to replace.
  if (renameat2(AT_FDCWD, temp.ToCString(), AT_FDCWD, path.ToCString(), RENAME_NOREPLACE) == 0)
    return 0;
  return errno == EINVAL ? EPERM : errno;
#endif
}

// Makes a new name in path's folder last through a crash, where the system can.
void SyncFolderOf(const String &path) {
#ifndef _WIN32
  std::string folder = path.ToStd();
  size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
#else
  (void)path;
#endif
}

void (*export_hook)(TrExportStep) = nullptr;

void ExportStep(TrExportStep step) {
  if (export_hook)
    export_hook(step);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Hex2(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", c);
  return buf;
}

// The offset of the first byte that is not well-formed UTF-8 (overlong forms,
// surrogates and code points past U+10FFFF included), or npos.
size_t FindInvalidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned lo = 0x80, hi = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
      len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0)
        lo = 0xA0;
      else if (c == 0xED)
        hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0)
        lo = 0x90;
      else if (c == 0xF4)
        hi = 0x8F;
    } else
      return i;
    if (i + len > s.size())
      return i;
    unsigned c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi)
      return i;
    for (int k = 2; k < len; ++k) {
      unsigned ck = static_cast<unsigned char>(s[i + k]);
      if (ck < 0x80 || ck > 0xBF)
        return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

int LineOf(std::string_view text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n'));
}

void AppendUtf8(std::string &out, unsigned cp) {
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

const char *const kExpectEntry = "cannot parse: expected \"original\" = \"translation\"";

// Reads the quoted text at line[p] (a '"'), leaving p after the closing quote.
// Returns "" or the fault.
std::string ReadQuoted(std::string_view line, size_t &p, std::string &out) {
  ++p;
  for (;;) {
    if (p >= line.size())
      return "unterminated text";
    unsigned char c = static_cast<unsigned char>(line[p]);
    if (c == '"') {
      ++p;
      return "";
    }
    if (c != '\\') {
      if ((c < 0x20 && c != '\t') || c == 0x7F)
        return "control character " + Hex2(c) + " in text; write it as an escape";
      out += static_cast<char>(c);
      ++p;
      continue;
    }
    if (++p >= line.size())
      return "unterminated text"; // the backslash escapes the line's end
    unsigned char e = static_cast<unsigned char>(line[p++]);
    switch (e) {
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 'r': out += '\r'; break;
    case '"': out += '"'; break;
    case '\\': out += '\\'; break;
    case 'u': {
      std::string_view digits = line.substr(p, 4);
      if (digits.size() < 4 || !std::all_of(digits.begin(), digits.end(),
                                             [](char d) { return std::isxdigit(static_cast<unsigned char>(d)); }))
        return "bad escape \\u: four hex digits needed";
      unsigned cp = static_cast<unsigned>(std::stoul(std::string(digits), nullptr, 16));
      if (cp == 0)
        return "bad escape \\u0000: NUL is not allowed";
      if (cp >= 0xD800 && cp <= 0xDFFF)
        return "bad escape \\u" + std::string(digits) + ": a surrogate is not a character";
      AppendUtf8(out, cp);
      p += 4;
      break;
    }
    default:
      if (e > 0x20 && e < 0x7F)
        return std::string("bad escape \\") + static_cast<char>(e);
      return "bad escape: \\ followed by byte " + Hex2(e);
    }
  }
}

void SkipBlanks(std::string_view line, size_t &p) {
  while (p < line.size() && IsBlank(line[p]))
    ++p;
}

bool AtEndOrComment(std::string_view line, size_t p) {
  SkipBlanks(line, p);
  return p >= line.size() || line[p] == '#';
}

// The path as one line of a warning: a control character would break it.
std::string Printable(const String &path) { return OneLine(path.View()).ToStd(); }

String Skipped(const String &path, int line, const std::string &what) {
  std::string s = Printable(path);
  if (line > 0)
    s += ":" + std::to_string(line);
  return String(s + ": " + what + "; file skipped");
}

} // namespace

bool IsLanguageTag(std::string_view tag) {
  size_t dash = tag.find('-');
  if (dash != 2 && dash != 3)
    return false;
  for (size_t i = 0; i < dash; ++i)
    if (tag[i] < 'a' || tag[i] > 'z')
      return false;
  std::string_view region = tag.substr(dash + 1);
  auto all = [&](char lo, char hi) {
    return std::all_of(region.begin(), region.end(), [&](char c) { return c >= lo && c <= hi; });
  };
  return (region.size() == 2 && all('A', 'Z')) || (region.size() == 3 && all('0', '9'));
}

TrParse ParseTrText(std::string_view text) {
  TrParse r;
  auto fail = [&](int line, std::string what) {
    r.ok = false;
    r.language = String();
    r.entries.clear();
    r.error_line = line;
    r.error = String(std::move(what));
    return r;
  };

  if (size_t bad = FindInvalidUtf8(text); bad != std::string_view::npos)
    return fail(LineOf(text, bad), "invalid UTF-8");
  if (text.substr(0, 3) == "\xEF\xBB\xBF") // a byte-order mark some editors write
    text.remove_prefix(3);

  int language_line = 0;
  std::map<std::string, int, std::less<>> seen; // original -> its line
  int number = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++number;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);

    size_t p = 0;
    SkipBlanks(line, p);
    if (p >= line.size() || line[p] == '#')
      continue;

    if (line.substr(p, 8) == "language" && (p + 8 == line.size() || IsBlank(line[p + 8]) || line[p + 8] == '"')) {
      p += 8;
      SkipBlanks(line, p);
      if (p >= line.size() || line[p] != '"')
        return fail(number, "cannot parse: expected language \"xx-YY\"");
      std::string tag;
      if (std::string err = ReadQuoted(line, p, tag); !err.empty())
        return fail(number, err);
      if (!AtEndOrComment(line, p))
        return fail(number, "cannot parse: unexpected text after the language");
      if (language_line)
        return fail(number, "second language line (the first is line " + std::to_string(language_line) + ")");
      if (!IsLanguageTag(tag)) {
        bool showable = tag.size() <= 32 && std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
        return fail(number, showable ? "unknown language \"" + tag + "\"" : std::string("unknown language"));
      }
      language_line = number;
      r.language = String(tag);
      continue;
    }

    if (line[p] != '"')
      return fail(number, kExpectEntry);
    std::string original, translated;
    if (std::string err = ReadQuoted(line, p, original); !err.empty())
      return fail(number, err);
    SkipBlanks(line, p);
    if (p >= line.size() || line[p] != '=')
      return fail(number, kExpectEntry);
    ++p;
    SkipBlanks(line, p);
    if (p >= line.size() || line[p] != '"')
      return fail(number, kExpectEntry);
    if (std::string err = ReadQuoted(line, p, translated); !err.empty())
      return fail(number, err);
    if (!AtEndOrComment(line, p))
      return fail(number, "cannot parse: unexpected text after the entry");
    if (!language_line)
      return fail(number, "entry before the language line");
    if (original.empty())
      return fail(number, "empty original text");
    auto [it, fresh] = seen.emplace(original, number);
    if (!fresh)
      return fail(number, "same original text as line " + std::to_string(it->second));
    if (!translated.empty())
      r.entries.push_back({String(std::move(original)), String(std::move(translated))});
  }
  if (!language_line)
    return fail(1, "no language line");
  r.ok = true;
  return r;
}

String EscapeTrText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    default:
      if (c < 0x20 || c == 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", c);
        out += buf;
      } else
        out += ch;
    }
  }
  return String(std::move(out));
}

String FormatTrTemplate(const char *language, const std::vector<String> &texts) {
  const String tag = EscapeTrText(language ? language : "");
  String out =
      "# Translation template. Write each text's translation between the empty\n"
      "# quotes on its right. Put the file, under any name ending in \".tr\",\n"
      "# beside the program. A translation left empty changes nothing.\n"
      "# Escapes inside quotes: \\n line break, \\t tab, \\\" quote, \\\\ backslash.\n";
  out << "# Keep the language line: the program runs in \"" << tag << "\" only,\n"
      << "# and a file for any other language has no effect.\n";
  out << "language \"" << tag << "\"\n\n";
  for (const String &t : texts)
    out << "\"" << EscapeTrText(t.View()) << "\" = \"\"\n";
  return out;
}

String LoadTrFile(const String &path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = OpenPath(path, O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int err = errno;
#ifdef _WIN32
    std::error_code ec; // Windows will not open a folder at all: say what it is
    if (std::filesystem::exists(WidePath(path), ec) && !std::filesystem::is_regular_file(WidePath(path), ec))
      return Skipped(path, 0, "not a regular file");
#endif
    return Skipped(path, 0, std::string("cannot open: ") + std::strerror(err));
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Skipped(path, 0, "not a regular file");
  }
  // Read up to one byte past the limit, which tells a file that is too large.
  // The buffer starts at the file's size: a file may still grow meanwhile.
  std::string data(std::min(static_cast<size_t>(st.st_size), TR_FILE_LIMIT) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == data.size()) {
      if (got > TR_FILE_LIMIT)
        break;
      data.resize(std::min(2 * got, TR_FILE_LIMIT + 1));
    }
    ssize_t n = read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      int err = errno;
      close(fd);
      return Skipped(path, 0, std::string("cannot read: ") + std::strerror(err));
    }
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got > TR_FILE_LIMIT)
    return Skipped(path, LineOf(data, TR_FILE_LIMIT),
                   "file larger than " + std::to_string(TR_FILE_LIMIT) + " bytes");
  data.resize(got);

  TrParse parsed = ParseTrText(data);
  if (!parsed.ok)
    return Skipped(path, parsed.error_line, parsed.error.ToStd());
  for (const TrEntry &e : parsed.entries)
    RegisterTranslation(parsed.language.ToCString(), e.original, e.translated);
  // Registered all the same, for a language chosen later; but as things stand
  // the file changes nothing, and a translator should hear why.
  if (String current = GetCurrentLanguage(); parsed.language != current)
    return String(Printable(path) + ": language \"" + parsed.language.ToStd() + "\" is not the current language \"" +
                  Printable(current) + "\"; file has no effect");
  return String();
}

std::vector<String> LoadTrFolder(const String &folder) {
  std::vector<String> warnings;
  if (folder.IsEmpty())
    return warnings;
  std::vector<std::string> names;
#ifdef _WIN32
  std::error_code failed;
  for (std::filesystem::directory_iterator it(WidePath(folder), failed), end; !failed && it != end;
       it.increment(failed)) {
    std::u8string u8 = it->path().filename().u8string();
    std::string name(u8.begin(), u8.end());
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".tr") == 0)
      names.push_back(std::move(name));
  }
#else
  DIR *dir = opendir(folder.ToCString());
  if (!dir)
    return warnings;
  while (dirent *e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.size() >= 3 && name.substr(name.size() - 3) == ".tr")
      names.emplace_back(name);
  }
  closedir(dir);
#endif
  std::sort(names.begin(), names.end());
  for (const std::string &name : names)
    if (String w = LoadTrFile(AppendFileName(folder, String(name))); !w.IsEmpty())
      warnings.push_back(w);
  return warnings;
}

String ExportTrTemplate(const String &path) {
  const String text = FormatTrTemplate(LNG_ENGLISH_US, GetTranslatableTexts());

#ifdef SIGXFSZ
  // A file-size limit must fail the write (and let us clean up), not end the process.
  struct sigaction ignore{}, old{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &old);
  struct Restore {
    struct sigaction &old;
    ~Restore() { sigaction(SIGXFSZ, &old, nullptr); }
  } restore{old};
#endif

  // A filled-in translation under this name must never be lost, and no kill
  // may leave a file of this name that is empty or cut short: the text goes to
  // a temporary, reaches the disk, and only then gets the name.
  if (NameTaken(path))
    return String(Printable(path) + " already exists; not overwritten");
  String temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0)
    return String("cannot create " + Printable(path) + ": " + std::strerror(errno));
  ExportStep(TrExportStep::Created);
  auto removed = [&](int err) { // after a failed write or close: no partial file stays
    UnlinkPath(temp);
    return String("cannot write " + Printable(path) + ": " + std::strerror(err));
  };
  auto failed = [&](int err) {
    close(fd);
    return removed(err);
  };
  const char *p = text.ToCString();
  size_t left = static_cast<size_t>(text.GetLength());
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return failed(n < 0 ? errno : ENOSPC);
    p += n;
    left -= static_cast<size_t>(n);
  }
  ExportStep(TrExportStep::Written);
  // A full disk may only show when the data reaches it; EINVAL: no syncing here.
  if (SyncFile(fd) != 0 && errno != EINVAL)
    return failed(errno);
  if (close(fd) != 0)
    return removed(errno);
  ExportStep(TrExportStep::Synced);
  bool linked = false;
  if (int err = NameWithoutReplacing(temp, path, linked); err != 0) {
    UnlinkPath(temp);
    if (err == EEXIST)
      return String(Printable(path) + " already exists; not overwritten");
    return String("cannot create " + Printable(path) + ": " + std::strerror(err));
  }
  ExportStep(TrExportStep::Named);
  if (linked)
    UnlinkPath(temp);
  SyncFolderOf(path);
  return String();
}

void SetTrExportHook(void (*hook)(TrExportStep)) { export_hook = hook; }

} // namespace loom
