/*
 * Runs a function in a forked child and brings its text back through a pipe, so that changes to
 * user, groups or process state end with the child. Both public functions go through runForked and
 * differ only in whether root is given up first.
 */
#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace test_support {
namespace {

constexpr uid_t kNobody = 65534;

// A pipe may accept only part of the text, so the rest is sent in further writes.
void writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool canDropPrivileges() { return geteuid() == 0; }

namespace {

ChildResult runForked(const std::function<std::string()>& fn, bool dropPrivileges) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) {
    result.error = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    result.error = std::string("fork: ") + std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  if (pid == 0) {
    close(fds[0]);
    // First byte: 'R' result follows, 'E' error text follows.
    if (dropPrivileges && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      // The groups are changed before the user, because after setuid the process no longer has the
      // right to change them.
      writeAll(fds[1], std::string("Edropping privileges: ") + std::strerror(errno));
      _exit(1);
    }
    try {
      std::string message(1, 'R');
      message += fn();
      writeAll(fds[1], message);
    } catch (const std::exception& e) {
      writeAll(fds[1], std::string("Eexception in child: ") + e.what());
      _exit(1);
    }
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(0);
  }
  // While the parent held this end open, its read loop would never see the end of the data.
  close(fds[1]);
  std::string received;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    received.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  // Waiting comes after reading: a child with more text than the pipe holds blocks until it is
  // read.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A function returning "" still sends "R", which tells an empty result from a child that died
  // before sending anything.
  if (!received.empty() && received[0] == 'R' && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.exitedNormally = true;
    result.output = received.substr(1);
  } else {
    result.error = received.empty() ? "child ended without a result" : received.substr(1);
  }
  return result;
}

}  // namespace

ChildResult runUnprivileged(const std::function<std::string()>& fn) { return runForked(fn, true); }

ChildResult runInChild(const std::function<std::string()>& fn) { return runForked(fn, false); }

}  // namespace test_support
