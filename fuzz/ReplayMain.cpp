// Runs a fuzz harness over files instead of under libFuzzer: each argument is an input file
// or a folder of them. This is how the seed corpus and the inputs of past findings run in
// every build of the tests, whatever the compiler.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

void Run(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  const std::vector<char> Bytes{std::istreambuf_iterator<char>(In),
                                std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
}

}  // namespace

int main(int Count, char** Arguments) {
  std::size_t Inputs = 0;
  for (int A = 1; A < Count; ++A) {
    const std::filesystem::path Path(Arguments[A]);
    std::vector<std::filesystem::path> Files;
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::directory_iterator(Path))
        if (Entry.is_regular_file()) Files.push_back(Entry.path());
      std::sort(Files.begin(), Files.end());
    } else if (std::filesystem::exists(Path)) {
      Files.push_back(Path);
    } else {
      std::fprintf(stderr, "no input at %s\n", Path.c_str());
      return 1;
    }
    for (const auto& F : Files) Run(F);
    Inputs += Files.size();
  }
  std::printf("%zu inputs replayed\n", Inputs);
  return Inputs == 0 ? 1 : 0;
}
