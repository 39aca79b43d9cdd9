#pragma once
// Pty: a pseudo-terminal pair for tests, the slave side standing in for the user's
// terminal and the master side for what the user's terminal emulator sees and types.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace toolbox;

class Pty {
 public:
  explicit Pty(int Columns = 100, int Rows = 30) {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || ::grantpt(Master) != 0 || ::unlockpt(Master) != 0)
      throw std::runtime_error("no pseudo-terminal");
    Slave = ::open(::ptsname(Master), O_RDWR | O_NOCTTY);
    if (Slave < 0) throw std::runtime_error("no pseudo-terminal slave");
    ::fcntl(Master, F_SETFL, ::fcntl(Master, F_GETFL) | O_NONBLOCK);
    Resize(Columns, Rows);
  }
  ~Pty() {
    ::close(Slave);
    ::close(Master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  void Resize(int Columns, int Rows) const {
    winsize W{};
    W.ws_col = static_cast<unsigned short>(Columns);
    W.ws_row = static_cast<unsigned short>(Rows);
    ::ioctl(Master, TIOCSWINSZ, &W);
  }

  // Bytes as the user's terminal would send them.
  void Type(std::string_view Bytes) const {
    const ssize_t N = ::write(Master, Bytes.data(), Bytes.size());
    if (N != static_cast<ssize_t>(Bytes.size())) throw std::runtime_error("short write to pty");
    // The line discipline passes them on asynchronously: wait until the slave has them.
    pollfd P{Slave, POLLIN, 0};
    ::poll(&P, 1, 1000);
  }

  // Everything the program has sent so far, waiting up to Wait for the first byte.
  std::string Read(std::chrono::milliseconds Wait = std::chrono::milliseconds(0)) const {
    std::string Out;
    pollfd P{Master, POLLIN, 0};
    if (::poll(&P, 1, static_cast<int>(Wait.count())) <= 0) return Out;
    char Buffer[4096];
    for (;;) {
      const ssize_t N = ::read(Master, Buffer, sizeof Buffer);
      if (N > 0) {
        Out.append(Buffer, static_cast<std::size_t>(N));
        continue;
      }
      if (N == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;  // hung up
      // The slave's output may still be on its way through the line discipline.
      if (::poll(&P, 1, 20) <= 0) break;
    }
    return Out;
  }

  termios Settings() const {
    termios T{};
    ::tcgetattr(Slave, &T);
    return T;
  }

  int Master = -1;
  int Slave = -1;
};

inline bool SameSettings(const termios& A, const termios& B) {
  if (A.c_iflag != B.c_iflag || A.c_oflag != B.c_oflag || A.c_cflag != B.c_cflag ||
      A.c_lflag != B.c_lflag)
    return false;
  for (std::size_t I = 0; I < NCCS; ++I)
    if (A.c_cc[I] != B.c_cc[I]) return false;
  return true;
}
