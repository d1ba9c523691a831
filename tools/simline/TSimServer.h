#pragma once
// The serving loop every printer simulator program shares: it waits in one
// poll on the line and on the control input (standard input, one command a
// line), runs the program's timed work when it is due, ends after the idle
// time without traffic, on "quit" or when the control input closes, and
// forks into the background on request. What the printer hears and says,
// which controls it takes and what it records stay the program's own: a
// program derives from TSimServer and fills in the hooks.

#include <chrono>
#include <string>

#include "tools/simline/TSimLine.h"

namespace simline {

class TSimServer {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TSimServer() = default;

protected:
    // Called after the line's path is printed: the parent process ends at
    // once (the caller has read the path), the child serves on with its
    // standard files on /dev/null and no control input, and an idle time of
    // 10 s unless one was given. False when the fork fails.
    bool Detach();
    // Serves `line` until the end; `IdleSeconds` below 0 is never idle.
    void Serve(TSimLine& line);

    // One line of answer on standard output, while there is a control input.
    void Reply(const std::string& text);
    // Something crossed the line now: the idle time and the quiet spans
    // count from here.
    void Traffic() { FLastTraffic = Clock::now(); }
    Clock::time_point LastTraffic() const { return FLastTraffic; }
    bool HasControl() const { return FControl; }

    int IdleSeconds = -1;

    // The hooks. Whether the line is read now (a slow line may hold it
    // back); the line polled readable (read it, or take a connection); a
    // control line other than "quit"; the timed work, after every wake-up;
    // the next time the timed work wants a wake-up (max: none). Each turn
    // asks LineWanted and then NextDue for one and the same instant, so a
    // line held back at that instant gets its wake-up from NextDue.
    virtual bool LineWanted(Clock::time_point) { return true; }
    virtual void LineReadable() = 0;
    virtual void ControlLine(const std::string& line) = 0;
    virtual void Tick(Clock::time_point) {}
    virtual Clock::time_point NextDue(Clock::time_point) const { return Clock::time_point::max(); }

private:
    int NextTimeout(Clock::time_point now) const;
    void ReadControl();

    bool FControl = true;
    bool FQuit = false;
    std::string FControlInput;
    Clock::time_point FLastTraffic = Clock::now();
};

}  // namespace simline
