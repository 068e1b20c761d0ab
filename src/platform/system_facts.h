#pragma once

#include <cstdint>
#include <string>

namespace scf {

// The operating system's name and version ("Linux 6.1.0-18-amd64", "Windows 10.0.19045"),
// with the distribution's name where the system has one.
std::string systemDescription();
// The processor's model name and how many logical processors there are; empty name when unknown.
std::string processorDescription();
// The installed memory in bytes; 0 when unknown.
std::uint64_t memoryBytes();

}  // namespace scf
