// laycomp: compiles a layout description into a C++ header.
//
//   laycomp INPUT.lay OUTPUT.h NAMESPACE
//
// A description holds layouts of this form ('//' starts a comment):
//
//   LAYOUT(Name, width, height)
//     ITEM(Type, member, Setter(...).Setter(...))
//   END_LAYOUT
//
// For each layout the header gets the empty type Name__layid, the class
// template WithName<T> (bases T and Name__layid, one public member per item in
// order, static GetLayoutSize()), InitLayout for it, and the registration of
// every t_("...") text of the layout, so that the texts are known before any
// window exists.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Item {
  std::string type, name, chain;
};

struct Layout {
  std::string name, width, height;
  std::vector<Item> items;
  std::vector<std::string> texts; // the literals as written, quotes included
};

struct Parser {
  std::string src;
  size_t i = 0;
  std::string file;

  [[noreturn]] void Fail(const std::string &what) const {
    int line = 1;
    for (size_t k = 0; k < i && k < src.size(); ++k)
      line += src[k] == '\n';
    std::cerr << file << ":" << line << ": error: " << what << "\n";
    std::exit(1);
  }

  void SkipSpace() {
    for (;;) {
      while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i])))
        ++i;
      if (src.compare(i, 2, "//") == 0) {
        while (i < src.size() && src[i] != '\n')
          ++i;
        continue;
      }
      return;
    }
  }

  std::string Word() {
    SkipSpace();
    size_t b = i;
    while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_'))
      ++i;
    return src.substr(b, i - b);
  }

  // Skips a string or character literal starting at i.
  void SkipLiteral() {
    char q = src[i++];
    while (i < src.size() && src[i] != q) {
      if (src[i] == '\\')
        ++i;
      if (i < src.size() && src[i] == '\n')
        Fail("line break inside a literal");
      ++i;
    }
    if (i >= src.size())
      Fail("unterminated literal");
    ++i;
  }

  // Reads "(a, b, c)" and returns the top-level arguments, trimmed.
  std::vector<std::string> Args() {
    SkipSpace();
    if (i >= src.size() || src[i] != '(')
      Fail("'(' expected");
    ++i;
    std::vector<std::string> args;
    size_t b = i;
    int paren = 0, angle = 0;
    while (i < src.size()) {
      char c = src[i];
      if (c == '"' || c == '\'') {
        SkipLiteral();
        continue;
      }
      if (c == '(') ++paren;
      else if (c == '<') ++angle;
      else if (c == '>' && angle > 0) --angle;
      else if (c == ')' && paren == 0) {
        args.push_back(Trim(src.substr(b, i - b)));
        ++i;
        return args;
      } else if (c == ')') --paren;
      else if (c == ',' && paren == 0 && angle == 0) {
        args.push_back(Trim(src.substr(b, i - b)));
        b = i + 1;
      }
      ++i;
    }
    Fail("')' expected");
  }

  static std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  }

  static bool IsIdentifier(const std::string &s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
      return false;
    for (char c : s)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
        return false;
    return true;
  }

  // Every t_("...") of a setter chain, as written.
  std::vector<std::string> Texts(const std::string &chain) {
    std::vector<std::string> texts;
    for (size_t k = 0; (k = chain.find("t_(", k)) != std::string::npos;) {
      if (k > 0 && (std::isalnum(static_cast<unsigned char>(chain[k - 1])) || chain[k - 1] == '_')) {
        k += 3;
        continue;
      }
      size_t b = chain.find_first_not_of(" \t", k + 3);
      if (b == std::string::npos || chain[b] != '"')
        Fail("t_ takes a string literal");
      size_t e = b + 1;
      while (e < chain.size() && chain[e] != '"')
        e += chain[e] == '\\' ? 2 : 1;
      texts.push_back(chain.substr(b, e - b + 1));
      k = e;
    }
    return texts;
  }

  std::vector<Layout> Parse() {
    std::vector<Layout> layouts;
    for (;;) {
      std::string w = Word();
      if (w.empty()) {
        SkipSpace();
        if (i < src.size())
          Fail("LAYOUT expected");
        return layouts;
      }
      if (w != "LAYOUT")
        Fail("LAYOUT expected, not '" + w + "'");
      auto a = Args();
      if (a.size() != 3 || !IsIdentifier(a[0]))
        Fail("LAYOUT(Name, width, height) expected");
      Layout lay{a[0], a[1], a[2], {}, {}};
      for (;;) {
        std::string kw = Word();
        if (kw == "END_LAYOUT")
          break;
        if (kw != "ITEM")
          Fail("ITEM or END_LAYOUT expected");
        auto it = Args();
        if (it.size() < 2 || !IsIdentifier(it[1]))
          Fail("ITEM(Type, member, setters) expected");
        std::string chain;
        for (size_t k = 2; k < it.size(); ++k)
          chain += (k > 2 ? ", " : "") + it[k];
        for (auto &t : Texts(chain))
          lay.texts.push_back(t);
        lay.items.push_back({it[0], it[1], chain});
      }
      layouts.push_back(std::move(lay));
    }
  }
};

std::string Emit(const std::vector<Layout> &layouts, const std::string &ns, const std::string &input) {
  std::ostringstream o;
  o << "// Generated by laycomp from " << input << ". Do not edit.\n"
    << "#pragma once\n\n#include <loom/Gui.h>\n\n"
    << "namespace " << ns << " {\nusing namespace ::loom;\n";
  for (const Layout &l : layouts) {
    o << "\nstruct " << l.name << "__layid {};\n\n"
      << "template <class T> struct With" << l.name << " : public T, public " << l.name << "__layid {\n"
      << "  static ::loom::Size GetLayoutSize() { return ::loom::LayoutZoom(" << l.width << ", " << l.height
      << "); }\n";
    for (const Item &it : l.items)
      o << "  " << it.type << " " << it.name << ";\n";
    o << "};\n\n"
      << "template <class L, class D>\n"
      << "void InitLayout(::loom::Ctrl &parent, L &layout, D &, " << l.name << "__layid &) {\n"
      << "  parent.LayoutId(\"" << l.name << "\");\n";
    for (const Item &it : l.items) {
      if (!it.chain.empty())
        o << "  layout." << it.name << "." << it.chain << ";\n";
      o << "  layout." << it.name << ".LayoutId(\"" << it.name << "\");\n"
        << "  parent.Add(layout." << it.name << ");\n";
    }
    o << "}\n\n"
      << "inline const ::loom::TranslatableTexts " << l.name << "__texts{\"" << l.name << "\", {";
    for (size_t k = 0; k < l.texts.size(); ++k)
      o << (k ? ", " : "") << l.texts[k];
    o << "}};\n";
  }
  o << "\n} // namespace " << ns << "\n";
  return o.str();
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::cerr << "usage: laycomp INPUT.lay OUTPUT.h NAMESPACE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  Parser p;
  p.file = argv[1];
  p.src.assign(std::istreambuf_iterator<char>(in), {});
  std::string out = Emit(p.Parse(), argv[3], argv[1]);

  // Rewrite only on change, so that a touched description rebuilds nothing needlessly.
  std::ifstream old(argv[2], std::ios::binary);
  std::string previous(std::istreambuf_iterator<char>(old), {});
  if (previous == out)
    return 0;
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  o << out;
  return o ? 0 : 1;
}
