// Starts a program with exactly the arguments given after its path, argv[0]
// included: with none, the program gets an empty argv, which no shell gives.
//
//   exec_argv PROGRAM [ARGV0 [ARGS...]]
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char **environ;

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: exec_argv PROGRAM [ARGV0 [ARGS...]]\n");
    return 2;
  }
  execve(argv[1], argv + 2, environ);
  std::fprintf(stderr, "exec_argv: %s: %s\n", argv[1], std::strerror(errno));
  return 127;
}
