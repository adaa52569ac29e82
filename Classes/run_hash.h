#pragma once
// A fingerprint of a race's whole state: every field of the race, every node it shows (kind,
// place, size, picture or text, running actions) and its timers and delayed calls, hashed to
// the bit (64-bit FNV-1a). Two races that ran alike have the same fingerprint, on any machine.
// What only drawing decides (a label's measured size) and what is not the race's (the views
// and the application it is shown in) stay out, so a race checked without drawing
// (run_verify.h) and one watched in the window agree.

#include <cstdint>
#include <string>

class HelloWorld;

std::uint64_t raceStateHash(const HelloWorld& race);
/// As 16 hexadecimal digits.
std::string hashText(std::uint64_t hash);
