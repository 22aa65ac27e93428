// The web service of the static command line: the whole program, linked
// with the shared HTTP library, is carried in this one as an image. `http`
// starts that image in this process with the same arguments and
// environment, so the web service parses the command line anew and serves
// exactly as a program built with it linked in. Nothing of it is loaded
// before: the routes, the help routes and the filters are the image's own
// start-up steps.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmd/cmd.h"
#include "web_service.h"

extern "C" const char _binary_quorvel_web_service_image_start[];
extern "C" const char _binary_quorvel_web_service_image_end[];
extern char** environ;

namespace quorvel {

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Replaces this process by the web service image; returns only on failure,
// with the reason.
std::string ExecWebService() {
  int fd = ::memfd_create("quorvel-web-service", MFD_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const char* image = _binary_quorvel_web_service_image_start;
  const size_t size = static_cast<size_t>(_binary_quorvel_web_service_image_end - image);
  if (!WriteAll(fd, image, size)) {
    std::string reason = std::strerror(errno);
    ::close(fd);
    return reason;
  }
  std::vector<char*> argv;
  for (std::string& a : Arguments()) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  ::fexecve(fd, argv.data(), environ);
  std::string reason = std::strerror(errno);
  ::close(fd);
  return reason;
}

}  // namespace

void StartUpWebService(int argc, char** argv) {
  Arguments().assign(argv, argv + argc);
  cmd::SetHttpRunner([](int64_t) {
    const std::string reason = ExecWebService();
    std::fprintf(stderr, "cannot start the web service: %s\n", reason.c_str());
    return 1;
  });
}

}  // namespace quorvel
