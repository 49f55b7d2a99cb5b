// Reading and writing a large launcher list file (500 applications with four documents
// each, references and 32-pixel icons in Base64), against the floor of decoding the same
// Base64 values alone, which any reader of the file has to do; and the same file read by
// the general XML parser, which takes the files of other shapes.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "launcher/model/LauncherFile.h"
#include "platform/Base64.h"

namespace {

std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

template <class F>
double Best(F&& f, int rounds = 7) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main() {
  std::mt19937 rng(7);
  LauncherFile::Contents c;
  std::vector<std::string> encoded;
  for (int i = 0; i < 500; ++i) {
    LauncherFile::StoredElement e;
    e.FileName = "Application " + std::to_string(i) + " & Co";
    e.LauncherType = 1;
    e.FileID = 1001 + i * 5;
    e.ResID = 0;
    e.FileTypes = "text/plain,text/html,image/png";
    e.Extensions = "txt,html,png";
    e.FileInfo = RandomBytes(rng, 160);
    e.Icon = RandomBytes(rng, 1800);
    e.Mask = RandomBytes(rng, 300);
    for (int d = 0; d < 4; ++d) {
      LauncherFile::StoredChild ch;
      ch.FileName = "Document " + std::to_string(d) + ".txt";
      ch.LauncherType = 2;
      ch.FileInfo = RandomBytes(rng, 170);
      ch.ParentID = e.FileID;
      e.Children.push_back(ch);
      encoded.push_back(platform::EncodeBase64(ch.FileInfo));
    }
    for (const std::string* v : {&e.FileInfo, &e.Icon, &e.Mask}) encoded.push_back(platform::EncodeBase64(*v));
    c.Elements.push_back(e);
  }
  const std::string text = LauncherFile::Write(c);
  size_t sink = 0;
  const double floor = Best([&] {
    for (const std::string& v : encoded) sink += platform::DecodeBase64(v).size();
  });
  const double parse = Best([&] { sink += LauncherFile::Parse(text)->Elements.size(); });
  const double tree = Best([&] { sink += LauncherFile::ParseTree(text)->Elements.size(); });
  const double write = Best([&] { sink += LauncherFile::Write(c).size(); });
  std::printf("launcher file: %zu bytes, 500 entries, 2000 documents\n", text.size());
  std::printf("floor (Base64 decode of the values): %.2f ms\n", floor);
  std::printf("parse: %.2f ms (%.1fx the floor)\n", parse, parse / floor);
  std::printf("parse by the general XML parser: %.2f ms (%.1fx the floor)\n", tree, tree / floor);
  std::printf("write: %.2f ms (%.1fx the floor)\n", write, write / floor);
  return sink == 0;
}
