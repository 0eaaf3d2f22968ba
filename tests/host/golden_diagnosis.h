// What a golden render that no longer plays its bits tells the developer:
// the first stretch of frames that differs from the blessed render, the
// level of each channel there and around it, and the render itself as a
// WAV file in the build folder, so that a change can be judged before its
// hash is blessed anew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The hashes of each kGoldenSegmentFrames frames of a render, both outputs
// frame by frame.
constexpr std::size_t kGoldenSegmentFrames = 4096;
std::vector<uint64_t> segmentHashes(const std::vector<float>& first,
                                    const std::vector<float>& second);

// A report of where the render departs from the blessed segments, with
// the levels there, and of where it was written.
std::string diagnose(const std::vector<float>& first, const std::vector<float>& second,
                     const std::vector<uint64_t>& blessed, int sampleRate,
                     const std::string& wavPath);

// Writes the segment hashes as the initialiser list the test includes.
bool writeSegments(const std::vector<uint64_t>& segments, const std::string& path);
