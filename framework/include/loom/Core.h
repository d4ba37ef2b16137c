// Loom core: the back-end-neutral half of the application layer.
//
// Read this header as an index. Every declaration carries its contract on the
// line beside it; the definitions live in framework/core/. Nothing here knows
// about a window system: both back ends, Qt (framework/qt/) and Win32
// (framework/win32/), build on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace loom {

// ---------------------------------------------------------------------------
// Null values
// ---------------------------------------------------------------------------
inline constexpr int INT_NULL = std::numeric_limits<int>::min();              // int's null
inline constexpr int64_t INT64_NULL = std::numeric_limits<int64_t>::min();    // int64's null, written as ""
inline constexpr double DOUBLE_NULL = -std::numeric_limits<double>::infinity(); // double's null

struct Nuller {};                 // converts to the null of any type that accepts it
inline constexpr Nuller Null{};

// ---------------------------------------------------------------------------
// String: an owned byte string (UTF-8 by convention)
// ---------------------------------------------------------------------------
class String {
public:
  String() = default;
  String(const char *s) : s_(s ? s : "") {}                 // a null pointer gives ""
  String(const char *s, int len) : s_(s, static_cast<size_t>(len)) {}
  String(std::string s) : s_(std::move(s)) {}
  String(Nuller) {}                                           // the empty text

  String &Cat(const char *s) { if (s) s_ += s; return *this; }
  String &Cat(const String &s) { s_ += s.s_; return *this; }
  String &Cat(char c) { s_ += c; return *this; }
  String &Cat(const char *s, int len) { s_.append(s, static_cast<size_t>(len)); return *this; }
  String &operator+=(const char *s) { return Cat(s); }
  String &operator+=(const String &s) { return Cat(s); }
  String &operator+=(char c) { return Cat(c); }
  String &operator<<(const char *s) { return Cat(s); }
  String &operator<<(const String &s) { return Cat(s); }
  String &operator<<(char c) { return Cat(c); }
  String &operator<<(int n);                                  // appends IntStr(n)
  String &operator<<(int64_t n);                              // appends IntStr64(n)

  void Clear() { s_.clear(); }
  void Reserve(int n) { s_.reserve(static_cast<size_t>(n)); }
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  const char *ToCString() const { return s_.c_str(); }        // NUL-terminated; GetLength() bytes before it
  const std::string &ToStd() const { return s_; }
  std::string_view View() const { return s_; }
  int operator[](int i) const { return static_cast<unsigned char>(s_[static_cast<size_t>(i)]); }
  String Mid(int pos, int count) const { return String(s_.substr(static_cast<size_t>(pos), static_cast<size_t>(count))); }

  friend bool operator==(const String &a, const String &b) { return a.s_ == b.s_; }
  friend bool operator!=(const String &a, const String &b) { return a.s_ != b.s_; }
  friend bool operator<(const String &a, const String &b) { return a.s_ < b.s_; }
  friend String operator+(String a, const String &b) { return a.Cat(b); }
  friend String operator+(String a, const char *b) { return a.Cat(b); }

private:
  std::string s_;
};

String IntStr(int n);             // decimal text; INT_NULL gives ""
String IntStr64(int64_t n);       // decimal text, "-" and digits only; INT64_NULL gives ""
// text as one printable line, for messages: control characters (C0, DEL, C1,
// U+2028, U+2029) and bytes that are not well-formed UTF-8 become '?'.
String OneLine(std::string_view text);

// ---------------------------------------------------------------------------
// Value: a small variant (Null, int, int64, double, String, or an error)
// ---------------------------------------------------------------------------
class Value {
public:
  Value() = default;                                          // Null
  Value(Nuller) {}                                            // Null
  Value(int n) { if (n != INT_NULL) v_ = n; }                 // INT_NULL gives Null
  Value(int64_t n) { if (n != INT64_NULL) v_ = n; }           // INT64_NULL gives Null
  Value(double d) { if (d != DOUBLE_NULL) v_ = d; }           // DOUBLE_NULL gives Null
  Value(const String &s) : v_(s) {}
  Value(const char *s) : v_(String(s)) {}

  bool IsNull() const { return v_.index() == kNull || v_.index() == kError; } // errors count as Null
  bool IsError() const { return v_.index() == kError; }
  bool IsNumber() const { return v_.index() == kInt || v_.index() == kInt64 || v_.index() == kDouble; }
  bool IsString() const { return v_.index() == kString; }
  String GetErrorText() const;                                // "" unless IsError()

  operator double() const;        // double as is, integers exactly, Null and errors give DOUBLE_NULL
  operator int() const;           // integers in range exactly, a double truncated, else INT_NULL
  operator int64_t() const;       // integers exactly, a double truncated when in range, else INT64_NULL
  operator String() const;        // text form: a String as is, numbers in decimal, Null ""
  String ToString() const { return static_cast<String>(*this); }

  friend bool operator==(const Value &a, const Value &b);     // same kind and content
  friend bool operator!=(const Value &a, const Value &b) { return !(a == b); }

private:
  friend Value ErrorValue(const String &message);
  struct Error { String message; friend bool operator==(const Error &a, const Error &b) { return a.message == b.message; } };
  enum { kNull, kInt, kInt64, kDouble, kString, kError };
  std::variant<std::monostate, int, int64_t, double, String, Error> v_;
};

Value ErrorValue(const String &message);                     // an error value carrying message; IsNull() is true
inline bool IsNull(const Value &v) { return v.IsNull(); }
inline bool IsError(const Value &v) { return v.IsError(); }
inline bool IsNull(int n) { return n == INT_NULL; }
inline bool IsNull(int64_t n) { return n == INT64_NULL; }
inline bool IsNull(double d) { return d == DOUBLE_NULL; }
inline bool IsNull(const String &s) { return s.IsEmpty(); }

// ---------------------------------------------------------------------------
// Function: a copyable callable whose target is shared under an atomic count
// ---------------------------------------------------------------------------
template <typename Signature> class Function;

template <typename R, typename... Args> class Function<R(Args...)> {
public:
  Function() = default;                                       // empty: calling it does nothing
  Function(Nuller) {}
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Function>>>
  Function(F &&f) : target_(new Holder<std::decay_t<F>>(std::forward<F>(f))) {}
  Function(const Function &o) : target_(o.target_) { Retain(); }
  Function(Function &&o) noexcept : target_(std::exchange(o.target_, nullptr)) {}
  ~Function() { Release(); }
  Function &operator=(Function o) noexcept { std::swap(target_, o.target_); return *this; } // replaces, releases the old target
  Function &operator=(Nuller) { Clear(); return *this; }

  R operator()(Args... args) const {                          // an empty Function returns R()
    if (!target_) return R();
    return target_->Call(std::forward<Args>(args)...);
  }
  explicit operator bool() const { return target_ != nullptr; }
  void Clear() { Release(); target_ = nullptr; }
  int UseCount() const { return target_ ? target_->refs.load() : 0; } // for tests and diagnostics

private:
  struct Target {
    std::atomic<int> refs{1};
    virtual ~Target() = default;
    virtual R Call(Args... args) = 0;
  };
  template <typename F> struct Holder final : Target {
    explicit Holder(F f) : fn(std::move(f)) {}
    R Call(Args... args) override { return fn(std::forward<Args>(args)...); }
    F fn;
  };
  void Retain() { if (target_) target_->refs.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (target_ && target_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete target_;
  }
  Target *target_ = nullptr;
};

using Event = Function<void()>;

template <typename C>                                         // binds object and member; the object is not owned
Function<void()> callback(C *object, void (C::*method)()) {
  return [object, method] { (object->*method)(); };
}

// ---------------------------------------------------------------------------
// Converters: text <-> Value, and which typed characters a field accepts
// ---------------------------------------------------------------------------
class Convert {
public:
  virtual ~Convert() = default;
  virtual Value Format(const Value &v) const;                 // Value to display text (a String Value)
  virtual Value Scan(const Value &text) const;                // display text to Value; errors as error values
  virtual int Filter(int chr) const;                          // the character to insert, or 0 to drop it
};

class ConvertInt : public Convert {
public:
  ConvertInt(int minval = -std::numeric_limits<int>::max(),
             int maxval = std::numeric_limits<int>::max(), bool notnull = false)
      : minval_(minval), maxval_(maxval), notnull_(notnull) {}

  ConvertInt &MinMax(int minval, int maxval) { minval_ = minval; maxval_ = maxval; return *this; }
  ConvertInt &NotNull(bool b = true) { notnull_ = b; return *this; }
  int GetMin() const { return minval_; }
  int GetMax() const { return maxval_; }
  bool IsNotNull() const { return notnull_; }

  Value Format(const Value &v) const override;                // int to decimal text; Null to ""
  Value Scan(const Value &text) const override;               // "" -> Null (error if not-null); [+-]digits in range -> int; else error
  int Filter(int chr) const override;                         // digits; '+' and '-' too while the minimum is negative

private:
  int minval_, maxval_;
  bool notnull_;
};

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------
struct Point { int x = 0, y = 0; friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; } };
struct Size {
  int cx = 0, cy = 0;
  friend bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
  friend bool operator!=(Size a, Size b) { return !(a == b); }
};
struct Rect {                                                 // right and bottom are exclusive
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  Size GetSize() const { return {Width(), Height()}; }
  friend bool operator==(const Rect &a, const Rect &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};
inline Rect RectC(int x, int y, int cx, int cy) { return {x, y, x + cx, y + cy}; }

// ---------------------------------------------------------------------------
// Layout zoom and placement (layout units -> pixels)
// ---------------------------------------------------------------------------
// The zoom is num/den per axis; each number is scaled on its own as n * num / den
// (integer division). The back end sets it from the standard font at start-up.
void SetLayoutZoom(Size num, Size den);                       // tests set {1,1},{1,1} for 1:1
Size GetLayoutZoomNum();
Size GetLayoutZoomDen();
int HorzLayoutZoom(int cx);                                   // cx * num.cx / den.cx
int VertLayoutZoom(int cy);                                   // cy * num.cy / den.cy
Size LayoutZoom(int cx, int cy);                              // both axes
// The layouts are drawn for a font whose kZoomAlphabet is 312 pixels wide and
// whose lines are 13 high; the back end measures its standard font with these.
inline constexpr const char *kZoomAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
void SetLayoutZoomForFont(int alphabet_width, int line_height); // the zoom for that standard font
inline Size LayoutZoom(Size sz) { return LayoutZoom(sz.cx, sz.cy); }

// How a control sits on one axis of its parent's client area, in pixels.
struct LogC {
  enum Kind : uint8_t { NEAR_SIZE, BOTH_EDGES };              // (near edge, size) or (near edge, far edge)
  Kind kind = NEAR_SIZE;
  int a = 0, b = 0;
  friend bool operator==(LogC x, LogC y) { return x.kind == y.kind && x.a == y.a && x.b == y.b; }
};
struct LogPos { LogC x, y; };
Rect PlaceInParent(const LogPos &pos, Size client);           // the control's rectangle for that client size

// ---------------------------------------------------------------------------
// Fonts and text alignment
// ---------------------------------------------------------------------------
enum Align { ALIGN_LEFT, ALIGN_CENTER, ALIGN_RIGHT };

class Font {
public:
  Font() = default;                                           // the back end's standard GUI font
  Font &Height(int px) { height_ = px; return *this; }        // 0 keeps the standard height
  int GetHeight() const { return height_; }
  bool IsStd() const { return height_ == 0; }
  friend bool operator==(const Font &a, const Font &b) { return a.height_ == b.height_; }
private:
  int height_ = 0;
};
inline Font StdFont() { return Font(); }
inline Font StdFont(int height) { return Font().Height(height); }
inline Font StdFontZ(int height) { return StdFont(VertLayoutZoom(height)); } // height in layout units

// Splits a label at its access-key marker: "&x" marks x and hides the "&", "&&" shows one "&".
struct AccessKeyText { String text; int key = 0; int pos = -1; }; // key is upper-case ASCII or 0
AccessKeyText ParseAccessKey(const char *label);

// ---------------------------------------------------------------------------
// Languages and the translation lookup t_
// ---------------------------------------------------------------------------
// Languages are tags such as "en-US". Translations are registered per language;
// t_ returns the current language's translation or the text itself. Returned
// pointers stay valid for the life of the process.
inline constexpr const char *LNG_ENGLISH_US = "en-US";
void SetLanguage(const char *tag);                            // the current language
String GetCurrentLanguage();
void RegisterTranslation(const char *tag, const String &original, const String &translated);
void ClearTranslations();                                     // forgets every registered translation
const char *t_GetLngString(const char *text);                 // see t_

// The texts that pass through t_, known before any window exists (the layout registers its own).
void RegisterTranslatableTexts(std::initializer_list<const char *> texts); // null entries are skipped
std::vector<String> GetTranslatableTexts();                   // in registration order, without repeats
struct TranslatableTexts {                                    // registers at static initialisation
  TranslatableTexts(std::initializer_list<const char *> texts) { RegisterTranslatableTexts(texts); }
};

// ---------------------------------------------------------------------------
// Application life (the back end supplies the window-system steps)
// ---------------------------------------------------------------------------
struct ExitExc {};                                            // leaves the main body like a return
void SetExitCode(int code);                                   // the code the process ends with
int GetExitCode();                                            // 0 until changed
[[noreturn]] void Exit(int code);                             // the exit request: stores code, throws ExitExc

const std::vector<String> &CommandLine();                     // the arguments, without the program's name
const std::vector<String> &Environment();                     // "NAME=value" entries as the process got them
String GetEnv(const char *name);                              // "" when unset
String GetExeFilePath();                                      // absolute path of the running executable
String GetExeFolder();                                        // its folder, without a trailing '/'
// The name at the head of the program's messages: the executable's file name
// (without ".exe" on Windows), else argv[0]'s, else the build's fallback
// ("velvorn"); as OneLine. Fixed by RunApplication before anything is printed.
String GetProgramName();
// The executable's file name as above, unprinted: the exported file's name.
// exe_path "" means unknown; argv0 may be null.
String ProgramFileName(std::string_view exe_path, const char *argv0);
String AppendFileName(const String &folder, const String &name); // folder, one separator, name

// What a window-system back end does around the main body.
struct GuiBackend {
  bool (*init)(int &argc, char **argv);                       // makes the window system ready; false: none (it has said why)
  void (*close_top_windows)();                                // asks every open top-level window to close
  void (*shutdown)();                                         // releases the window system
};

// The application's life around the main body: language, arguments and
// environment, the back end, the body (an ExitExc leaving it ends it like a
// return), closing what is still open, shut-down. Returns the stored exit code.
int RunApplication(int argc, char **argv, char **envp, const GuiBackend &backend, void (*main_body)());

} // namespace loom

#define t_(text) ::loom::t_GetLngString(text)
