/*
 * Starts a private Xvfb for the test program and reads window properties from it. The Server
 * environment forks a child that runs Xvfb with -displayfd and then reads the display number back
 * over a pipe. It sets DISPLAY and QT_QPA_PLATFORM, so anything that connects afterwards reaches
 * that server, both Qt and each Connection here. TearDown terminates the server and reaps it.
 * ReadProperty and PropertyNames each open a short-lived Connection, so they work only once SetUp
 * has run.
 */
#include "tests/support/XServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace xserver {

namespace {

// gtest calls SetUp before the first test and TearDown after the last, once it has been registered
// by UseOwnXServer.
class Server : public ::testing::Environment {
 public:
  void SetUp() override {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(pipeFds[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server goes with the test program
      const std::string fd = std::to_string(pipeFds[1]);
      // Xvfb names the display it found free on the descriptor.
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24", nullptr);
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Reads one byte at a time until newline or end of file. If execlp fails, the child exits with
    // 127 and no writer remains, since the parent has closed its own write end. The read then
    // returns 0 and number stays empty instead of blocking.
    std::string number;
    char c;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(pipeFds[0]);
    // On failure ASSERT_FALSE returns from SetUp, but pid_ is already set, so TearDown still kills
    // and reaps the child.
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (is the xvfb package installed?)";
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  void TearDown() override {
    // pid_ stays -1 if fork was never reached, and it is reset after reaping, so a second TearDown
    // does nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Connection {
  // A null display name makes xcb read DISPLAY, which is the value SetUp exported.
  Connection() : c(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c)) throw std::runtime_error("cannot connect to the X server");
  }
  ~Connection() { xcb_disconnect(c); }
  xcb_atom_t Atom(const std::string& name) const {
    // With only_if_exists set to 1 the server does not create the atom, so an unknown name yields
    // XCB_ATOM_NONE.
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
  }
  std::string Name(xcb_atom_t atom) const {
    auto* reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr);
    if (!reply) return {};
    std::string name(xcb_get_atom_name_name(reply), static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    free(reply);
    return name;
  }
  xcb_connection_t* c;
};

}  // namespace

// gtest takes ownership of the environment. The bool return lets a static initialiser make the
// call.
bool UseOwnXServer() {
  ::testing::AddGlobalTestEnvironment(new Server);
  return true;
}

Property ReadProperty(unsigned long window, const std::string& name) {
  const Connection x;
  const xcb_atom_t atom = x.Atom(name);
  Property p;
  if (atom == XCB_ATOM_NONE) return p;
  auto* reply = xcb_get_property_reply(
      x.c, xcb_get_property(x.c, 0, static_cast<xcb_window_t>(window), atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
  if (!reply) return p;
  // A type of XCB_ATOM_NONE means the window lacks the property, so the returned type stays "".
  if (reply->type != XCB_ATOM_NONE) {
    p.type = x.Name(reply->type);
    p.value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  free(reply);
  return p;
}

std::vector<std::string> PropertyNames(unsigned long window) {
  const Connection x;
  std::vector<std::string> names;
  auto* reply = xcb_list_properties_reply(x.c, xcb_list_properties(x.c, static_cast<xcb_window_t>(window)), nullptr);
  if (!reply) return names;
  const xcb_atom_t* atoms = xcb_list_properties_atoms(reply);
  // Each atom name costs a separate round trip to the server.
  for (int i = 0; i < xcb_list_properties_atoms_length(reply); ++i) names.push_back(x.Name(atoms[i]));
  free(reply);
  return names;
}

}  // namespace xserver
