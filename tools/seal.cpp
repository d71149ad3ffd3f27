// foncal-seal FILE: appends to the program file, or renews, the trailer that the program's start-up check
// reads: a magic text and the checksum of everything before it. The build runs it when it links foncal, and
// the install step runs it again on the installed copy.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "frame/checksum.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: foncal-seal FILE\n");
    return 2;
  }
  std::string bytes;
  {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "foncal-seal: cannot read %s\n", argv[1]);
      return 1;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (bytes.size() >= foncal::kSealSize &&
      std::string_view(bytes).substr(bytes.size() - foncal::kSealSize, foncal::kSealMagic.size()) ==
          foncal::kSealMagic) {
    bytes.resize(bytes.size() - foncal::kSealSize);  // renew an old seal
  }
  std::uint64_t sum = foncal::Checksum(bytes);
  bytes.append(foncal::kSealMagic);
  for (int i = 0; i < 8; ++i) {
    bytes += static_cast<char>(sum & 0xFF);
    sum >>= 8;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "foncal-seal: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
