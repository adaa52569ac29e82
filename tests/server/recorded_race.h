#pragma once
// The race the server's tests send: played by the real game on seed 1, it ends in crashes,
// then the name is entered for the board. One script for the suites, so the race is played
// once and its run shared across their processes.

namespace servertest {

constexpr const char* kRecordedRace = R"(at 2.5 tap 120 104
at 6.55 tilt 0.32
at 7.55 tilt 0
at 11.8 tap 160 300
at 12.1 tap 160 300
at 24.0 tilt -0.3
at 28.2 alert-button 0
at 28.5 alert-button 0
at 28.8 alert-button 0
at 28.9 alert-button 0
at 29.0 text Ann Lee
at 29.3 alert-button 0
at 30.5 terminate
)";

}  // namespace servertest
