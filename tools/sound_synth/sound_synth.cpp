// Writes the app's four save-success sounds as short 16-bit mono WAV files, synthesised from a few sine
// partials and a little noise, so that no recorded sound has to be shipped.
//   vantora-sound-synth <output folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Partial {
  double start;     // seconds
  double length;    // seconds
  double frequency; // Hz; 0 is noise
  double gain;
  double decay;     // per second, exponential
};

std::vector<float> render(const std::vector<Partial>& partials, double seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * kRate), 0.0f);
  std::mt19937 noise(7);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  for (const Partial& p : partials) {
    const size_t first = static_cast<size_t>(p.start * kRate);
    const size_t count = static_cast<size_t>(p.length * kRate);
    for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double attack = std::min(1.0, t / 0.004);  // no click at the onset
      const double envelope = attack * std::exp(-p.decay * t);
      const double wave = p.frequency > 0 ? std::sin(2 * kPi * p.frequency * t) : uniform(noise);
      samples[first + i] += static_cast<float>(p.gain * envelope * wave);
    }
  }
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f) {
    for (float& s : samples) s = s / peak * 0.8f;
  }
  return samples;
}

void put32(std::ofstream& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::ofstream& out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (float s : samples) put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  struct Sound {
    const char* file;
    std::vector<Partial> partials;
    double seconds;
  };
  const std::vector<Sound> sounds = {
      // A shutter: two short noise clicks.
      {"iphone-camera-capture.wav", {{0.0, 0.05, 0, 1.0, 90}, {0.09, 0.06, 0, 0.8, 70}, {0.09, 0.05, 2200, 0.2, 60}}, 0.2},
      // A bell: a struck tone with inharmonic partials ringing out.
      {"bell.wav", {{0, 0.9, 880, 1.0, 4.5}, {0, 0.7, 2376, 0.4, 6}, {0, 0.5, 4171, 0.2, 9}}, 0.9},
      // A till: a short noise burst, then two bright tones.
      {"cashier.wav", {{0, 0.05, 0, 0.5, 60}, {0.06, 0.5, 2637, 0.9, 7}, {0.14, 0.5, 3520, 0.8, 6}}, 0.65},
      // Correct: two rising tones.
      {"correct.wav", {{0, 0.18, 1047, 1.0, 8}, {0.12, 0.35, 1319, 1.0, 6}}, 0.5},
  };
  for (const Sound& sound : sounds) {
    const std::string path = folder + "/" + sound.file;
    if (!writeWav(path, render(sound.partials, sound.seconds))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
