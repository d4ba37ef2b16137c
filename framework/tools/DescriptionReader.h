// What the description compilers (laycomp, imlcomp) share: a cursor over the
// source text, '//' comments, words, and errors as "file:line: error: ...".
#pragma once

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

struct DescriptionReader {
  std::string src;
  size_t i = 0;
  std::string file;

  // Reads the description at path; false (with a message) if it cannot.
  bool Load(const char *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << path << ": cannot read\n";
      return false;
    }
    file = path;
    src.assign(std::istreambuf_iterator<char>(in), {});
    i = 0;
    return true;
  }

  [[noreturn]] void Fail(const std::string &what) const { FailAt(i, what); }

  [[noreturn]] void FailAt(size_t at, const std::string &what) const {
    int line = 1;
    for (size_t k = 0; k < at && k < src.size(); ++k)
      line += src[k] == '\n';
    std::cerr << file << ":" << line << ": error: " << what << "\n";
    std::exit(1);
  }

  void SkipSpace() {
    for (;;) {
      while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i])))
        ++i;
      if (src.compare(i, 2, "//") != 0)
        return;
      while (i < src.size() && src[i] != '\n')
        ++i;
    }
  }

  // The identifier at the cursor, after blanks and comments; "" if none.
  std::string Word() {
    SkipSpace();
    size_t b = i;
    while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_'))
      ++i;
    return src.substr(b, i - b);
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
};
