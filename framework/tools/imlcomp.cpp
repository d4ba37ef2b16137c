// imlcomp: compiles an image description into an image-list class.
//
//   imlcomp INPUT.iml OUTPUT.h OUTPUT.cpp CLASS
//
// A description ('//' starts a comment) names its class, optionally the type
// of its list, and holds zero or more images:
//
//   IMAGE_CLASS(Name)                    the class, which must be CLASS
//   LIST_TYPE(Type, "Type.h")            optional: a class derived from loom::Iml,
//                                        constructible like it; the default is loom::Iml
//   IMAGE(name, width, height, "RRGGBBAA RRGGBBAA ..." "...")
//                                        width * height pixels, row by row; the pixels
//                                        may be spread over adjacent literals
//
// OUTPUT.h declares the class: static Iml(), Find, Get and Set by index and by
// name, and an index constant I_<name> for each image. OUTPUT.cpp defines them:
// Iml() makes the list by guarded construction of a function-local static,
// then runs the once-only step (the list type's AddImages with the images of
// the description) under a once-only lock and sets a once-only flag; once the
// flag is set it takes no lock and allocates nothing. Every other accessor
// calls Iml() first. The static initialisation of OUTPUT.cpp runs the layer's
// package initialisers, calls Iml() and registers the list under the class's
// name.
#include "DescriptionReader.h"

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ImageDesc {
  std::string name;
  int cx = 0, cy = 0;
  std::vector<uint32_t> pixels;
};

struct Description {
  std::string class_name;
  std::string list_type = "::loom::Iml";
  std::string list_header;
  std::vector<ImageDesc> images;
};

struct Parser : DescriptionReader {
  // A string literal at i, without its quotes; no escapes, no line breaks.
  std::string Literal() {
    size_t start = i++;
    std::string text;
    while (i < src.size() && src[i] != '"') {
      if (src[i] == '\n')
        FailAt(start, "line break inside a string literal");
      if (src[i] == '\\')
        FailAt(i, "no escapes are allowed in a string literal");
      text += src[i++];
    }
    if (i >= src.size())
      FailAt(start, "unterminated string literal");
    ++i;
    return text;
  }

  // "(a, b, "c" "d")": the arguments, trimmed; a run of literals becomes one
  // argument: '"', then their texts, each followed by a blank.
  std::vector<std::string> Args() {
    SkipSpace();
    if (i >= src.size() || src[i] != '(')
      Fail("'(' expected");
    const size_t open = i++;
    std::vector<std::string> args;
    for (;;) {
      SkipSpace();
      std::string arg;
      if (i < src.size() && src[i] == '"') {
        arg = "\"";
        while (i < src.size() && src[i] == '"') {
          arg += Literal() + " "; // a pixel never spans two literals
          SkipSpace();
        }
      } else {
        size_t b = i;
        while (i < src.size() && src[i] != ',' && src[i] != ')' && src[i] != '"' && src[i] != '\n' &&
               src.compare(i, 2, "//") != 0)
          ++i;
        arg = Trim(src.substr(b, i - b));
        SkipSpace();
      }
      args.push_back(arg);
      if (i >= src.size())
        FailAt(open, "')' expected");
      if (src[i] == ')') {
        ++i;
        return args;
      }
      if (src[i] != ',')
        Fail("',' or ')' expected");
      ++i;
    }
  }

  // A type name such as Counting or ::ns::Counting.
  static bool IsTypeName(const std::string &s) {
    size_t k = s.compare(0, 2, "::") == 0 ? 2 : 0;
    for (;;) {
      size_t e = s.find("::", k);
      if (!IsIdentifier(s.substr(k, e == std::string::npos ? std::string::npos : e - k)))
        return false;
      if (e == std::string::npos)
        return true;
      k = e + 2;
    }
  }

  int Dimension(const std::string &arg, const char *what, size_t at) {
    bool digits = !arg.empty() && arg.size() <= 5;
    for (char c : arg)
      digits = digits && std::isdigit(static_cast<unsigned char>(c));
    int n = digits ? std::stoi(arg) : -1;
    if (n < 0 || n > 4096)
      FailAt(at, std::string("the image's ") + what + " must be a whole number from 0 to 4096, not '" + arg + "'");
    return n;
  }

  std::vector<uint32_t> Pixels(const std::string &text, const ImageDesc &img, size_t at) {
    std::vector<uint32_t> pixels;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
      bool hex = word.size() == 8;
      for (char c : word)
        hex = hex && std::isxdigit(static_cast<unsigned char>(c));
      if (!hex)
        FailAt(at, "pixel " + std::to_string(pixels.size() + 1) + " of image '" + img.name +
                       "': 8 hex digits (RRGGBBAA) expected, not '" + word + "'");
      pixels.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
    }
    size_t want = static_cast<size_t>(img.cx) * static_cast<size_t>(img.cy);
    if (pixels.size() != want)
      FailAt(at, "image '" + img.name + "' is " + std::to_string(img.cx) + " x " + std::to_string(img.cy) +
                     " and needs " + std::to_string(want) + " pixels, not " + std::to_string(pixels.size()));
    return pixels;
  }

  Description Parse() {
    Description d;
    std::set<std::string> names;
    bool list_type = false;
    for (;;) {
      SkipSpace();
      size_t at = i;
      std::string w = Word();
      if (w.empty()) {
        if (i < src.size())
          Fail("IMAGE_CLASS, LIST_TYPE or IMAGE expected");
        break;
      }
      if (d.class_name.empty() && w != "IMAGE_CLASS")
        FailAt(at, "the description must begin with IMAGE_CLASS(Name), not '" + w + "'");
      auto a = Args();
      if (w == "IMAGE_CLASS") {
        if (!d.class_name.empty())
          FailAt(at, "a second IMAGE_CLASS");
        if (a.size() != 1 || !IsIdentifier(a[0]))
          FailAt(at, "IMAGE_CLASS(Name) expected");
        d.class_name = a[0];
      } else if (w == "LIST_TYPE") {
        if (list_type)
          FailAt(at, "a second LIST_TYPE");
        if (a.size() != 2 || !IsTypeName(a[0]) || a[1].size() < 2 || a[1][0] != '"')
          FailAt(at, "LIST_TYPE(Type, \"header.h\") expected");
        list_type = true;
        d.list_type = a[0];
        d.list_header = Trim(a[1].substr(1));
        if (d.list_header.empty())
          FailAt(at, "LIST_TYPE needs the header that declares " + a[0]);
      } else if (w == "IMAGE") {
        if (a.size() != 4 || !IsIdentifier(a[0]) || a[3].empty() || a[3][0] != '"')
          FailAt(at, "IMAGE(name, width, height, \"pixels\") expected");
        ImageDesc img;
        img.name = a[0];
        if (!names.insert(img.name).second)
          FailAt(at, "a second image named '" + img.name + "'");
        img.cx = Dimension(a[1], "width", at);
        img.cy = Dimension(a[2], "height", at);
        img.pixels = Pixels(a[3].substr(1), img, at);
        d.images.push_back(std::move(img));
      } else {
        FailAt(at, "IMAGE_CLASS, LIST_TYPE or IMAGE expected, not '" + w + "'");
      }
    }
    if (d.class_name.empty())
      FailAt(0, "the description must begin with IMAGE_CLASS(Name)");
    return d;
  }
};

std::string BaseName(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string EmitHeader(const Description &d, const std::string &input) {
  const std::string &c = d.class_name;
  std::ostringstream o;
  o << "// Generated by imlcomp from " << input << ". Do not edit.\n"
    << "#pragma once\n\n#include <loom/Iml.h>\n\n"
    << "// An image list; never instantiated. Iml() is the list, made and filled on\n"
    << "// its first call; every other accessor calls it first.\n"
    << "class " << c << " {\npublic:\n"
    << "  " << c << "() = delete;\n\n"
    << "  static ::loom::Iml &Iml();\n"
    << "  static int Find(const char *name); // a null pointer is the empty name\n"
    << "  static int Find(const ::loom::String &name);\n"
    << "  static ::loom::Image Get(int i);\n"
    << "  static ::loom::Image Get(const char *name);\n"
    << "  static ::loom::Image Get(const ::loom::String &name);\n"
    << "  static void Set(int i, const ::loom::Image &image);\n"
    << "  static void Set(const char *name, const ::loom::Image &image);\n";
  if (!d.images.empty())
    o << "\n";
  for (size_t k = 0; k < d.images.size(); ++k)
    o << "  static constexpr int I_" << d.images[k].name << " = " << k << ";\n";
  o << "};\n";
  return o.str();
}

std::string EmitSource(const Description &d, const std::string &input, const std::string &header) {
  const std::string &c = d.class_name;
  const size_t n = d.images.size();
  std::ostringstream o;
  o << "// Generated by imlcomp from " << input << ". Do not edit.\n"
    << "#include \"" << header << "\"\n\n";
  if (!d.list_header.empty())
    o << "#include \"" << d.list_header << "\"\n\n";
  o << "#include <atomic>\n#include <cstdint>\n#include <mutex>\n";
  if (!d.list_header.empty())
    o << "#include <type_traits>\n\n"
      << "static_assert(std::is_base_of_v<::loom::Iml, " << d.list_type << ">, \"LIST_TYPE must derive from loom::Iml\");\n";
  o << "\nnamespace {\n";
  if (n == 0) {
    o << "const char *const *const kImlNames = nullptr;\n"
      << "const ::loom::ImlImageData *const kImlImages = nullptr;\n";
  } else {
    o << "const char *const kImlNames[] = {";
    for (size_t k = 0; k < n; ++k)
      o << (k ? ", " : "") << "\"" << d.images[k].name << "\"";
    o << "};\n";
    for (size_t k = 0; k < n; ++k) {
      if (d.images[k].pixels.empty())
        continue;
      o << "const uint32_t kImlPixels" << k << "[] = {";
      for (size_t p = 0; p < d.images[k].pixels.size(); ++p) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08xu", d.images[k].pixels[p]);
        o << (p ? ", " : "") << hex;
      }
      o << "};\n";
    }
    o << "const ::loom::ImlImageData kImlImages[] = {\n";
    for (size_t k = 0; k < n; ++k) {
      const ImageDesc &img = d.images[k];
      o << "    {" << img.cx << ", " << img.cy << ", "
        << (img.pixels.empty() ? std::string("nullptr") : "kImlPixels" + std::to_string(k)) << "}, // "
        << img.name << "\n";
    }
    o << "};\n";
  }
  o << "constexpr int kImlCount = " << n << ";\n"
    << "} // namespace\n\n";

  o << "::loom::Iml &" << c << "::Iml() {\n"
    << "  static " << d.list_type << " list(kImlNames, kImlCount); // destroyed at exit\n"
    << "  static std::atomic<bool> filled{false}; // the once-only flag, never cleared\n"
    << "  if (filled.load(std::memory_order_acquire))\n"
    << "    return list;\n"
    << "  static ::loom::ImlOnceLock once_lock; // made by the first call that finds the flag clear\n"
    << "  std::lock_guard<::loom::ImlOnceLock> hold(once_lock);\n"
    << "  if (!filled.load(std::memory_order_relaxed)) {\n"
    << "    list.AddImages(kImlImages, kImlCount); // the once-only step\n"
    << "    filled.store(true, std::memory_order_release);\n"
    << "  }\n"
    << "  return list;\n"
    << "}\n\n";

  o << "int " << c << "::Find(const char *name) {\n"
    << "  ::loom::Iml &list = Iml();\n"
    << "  return list.Find(::loom::String(name));\n"
    << "}\n\n"
    << "int " << c << "::Find(const ::loom::String &name) { return Iml().Find(name); }\n\n"
    << "::loom::Image " << c << "::Get(int i) { return Iml().Get(i); }\n\n"
    << "::loom::Image " << c << "::Get(const char *name) {\n"
    << "  ::loom::Iml &list = Iml();\n"
    << "  return list.Get(Find(name));\n"
    << "}\n\n"
    << "::loom::Image " << c << "::Get(const ::loom::String &name) {\n"
    << "  ::loom::Iml &list = Iml();\n"
    << "  return list.Get(Find(name));\n"
    << "}\n\n"
    << "void " << c << "::Set(int i, const ::loom::Image &image) { Iml().Set(i, image); }\n\n"
    << "void " << c << "::Set(const char *name, const ::loom::Image &image) {\n"
    << "  ::loom::Iml &list = Iml();\n"
    << "  list.Set(Find(name), image);\n"
    << "}\n\n";

  o << "namespace {\n"
    << "// Start-up: the layer's initialisers, then the list, registered under the class's name.\n"
    << "const struct " << c << "Registration {\n"
    << "  " << c << "Registration() {\n"
    << "    LoomInit_ImageLists();\n"
    << "    ::loom::RegisterImageList(\"" << c << "\", " << c << "::Iml());\n"
    << "  }\n"
    << "} registration;\n"
    << "} // namespace\n";
  return o.str();
}

// Rewrites only on change, so that a touched description rebuilds nothing needlessly.
bool WriteIfChanged(const std::string &path, const std::string &text) {
  std::ifstream old(path, std::ios::binary);
  std::string previous(std::istreambuf_iterator<char>(old), {});
  if (old && previous == text)
    return true;
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o << text;
  o.close();
  if (!o)
    std::cerr << path << ": cannot write\n";
  return static_cast<bool>(o);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::cerr << "usage: imlcomp INPUT.iml OUTPUT.h OUTPUT.cpp CLASS\n";
    return 2;
  }
  Parser p;
  if (!p.Load(argv[1]))
    return 1;
  Description d = p.Parse();
  if (d.class_name != argv[4]) {
    std::cerr << argv[1] << ": error: the description declares IMAGE_CLASS(" << d.class_name
              << "), the build expects " << argv[4] << "\n";
    return 1;
  }
  bool ok = WriteIfChanged(argv[2], EmitHeader(d, argv[1]));
  ok = WriteIfChanged(argv[3], EmitSource(d, argv[1], BaseName(argv[2]))) && ok;
  return ok ? 0 : 1;
}
