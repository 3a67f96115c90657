// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Reads cerchi.exe's version resource and manifest back through the Windows
// API, as Explorer's Properties and the program loader do.
//
//   windows_resources_test [gtest flags] PATH-TO-cerchi.exe
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <winver.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring g_exe;

std::wstring widen(const std::string& text) {
  return {text.begin(), text.end()};  // ASCII only
}

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(g_exe.c_str(), &ignored);
    ASSERT_NE(size, 0U) << "no version resource, error " << GetLastError();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(g_exe.c_str(), 0, size, data_.data()));
  }

  // The string value `name` in the resource's one language block.
  std::wstring text(const wchar_t* name) {
    struct Translation {
      WORD language;
      WORD code_page;
    };
    Translation* translation = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translation), &length) == 0 ||
        length < sizeof(Translation)) {
      return L"<no translation>";
    }
    wchar_t path[128];
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls",
             translation->language, translation->code_page, name);
    wchar_t* value = nullptr;
    if (VerQueryValueW(data_.data(), path, reinterpret_cast<void**>(&value),
                       &length) == 0 ||
        length == 0) {
      return L"<missing>";
    }
    return value;
  }

  std::vector<unsigned char> data_;
};

TEST_F(VersionResource, NumbersComeFromTheProjectVersion) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\",
                             reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDU);
  const DWORD ms = MAKELONG(CERCHI_VERSION_MINOR, CERCHI_VERSION_MAJOR);
  const DWORD ls = MAKELONG(0, CERCHI_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  // VFT_APP, which MinGW's winver.h spells 0x00000001L: clang-tidy reports
  // that suffix at every use, with no place to silence it.
  constexpr DWORD kApplication = 1;
  EXPECT_EQ(fixed->dwFileType, kApplication);
}

TEST_F(VersionResource, StringsNameTheProgram) {
  const std::wstring version = widen(CERCHI_VERSION);
  EXPECT_EQ(text(L"FileVersion"), version);
  EXPECT_EQ(text(L"ProductVersion"), version);
  EXPECT_EQ(text(L"ProductName"), L"cerchi");
  EXPECT_EQ(text(L"OriginalFilename"), L"cerchi.exe");
  // The block is Italian, and so are its texts.
  EXPECT_EQ(text(L"FileDescription"), L"cerchi - inserimento di due cerchi");
  EXPECT_EQ(text(L"CompanyName"), L"Gli autori di cerchi");
  EXPECT_EQ(text(L"LegalCopyright"),
            L"Copyright (c) 2026 gli autori di cerchi, licenza MIT");
}

// The version resource is tagged with the language of its texts, Italian,
// which its Translation names too.
TEST(ResourceLanguage, VersionResourceIsTaggedItalian) {
  HMODULE module =
      LoadLibraryExW(g_exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  const WORD italian = MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN);
  const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  EXPECT_NE(FindResourceExW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1),
                            italian),  // RT_VERSION
            nullptr);
  EXPECT_EQ(FindResourceExW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1),
                            english),
            nullptr);
  FreeLibrary(module);
}

// The manifest the loader reads: resource 1 of type RT_MANIFEST.
TEST(Manifest, RunsAsInvokerOnEveryWindowsFromVista) {
  HMODULE module =
      LoadLibraryExW(g_exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << "error " << GetLastError();
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1),
                              MAKEINTRESOURCEW(24));  // RT_MANIFEST;
  ASSERT_NE(found, nullptr) << "no manifest resource";
  HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(loaded, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  const std::string manifest(bytes, SizeofResource(module, found));
  FreeLibrary(module);

  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
  EXPECT_NE(manifest.find(R"(uiAccess="false")"), std::string::npos);
  EXPECT_NE(
      manifest.find(std::string(R"(version=")") + CERCHI_VERSION + R"(.0")"),
      std::string::npos);
  // The processor this test, like the program, was compiled for.
#if defined(_M_X64) || defined(__x86_64__)
  const std::string architecture = "amd64";
#else
  const std::string architecture = "x86";
#endif
  EXPECT_NE(manifest.find(R"(processorArchitecture=")" + architecture + "\""),
            std::string::npos)
      << manifest;
  const char* windows[][2] = {
      {"Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
      {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
  };
  for (const auto& entry : windows) {
    EXPECT_NE(manifest.find(std::string(R"(<supportedOS Id=")") + entry[1]),
              std::string::npos)
        << "Windows " << entry[0];
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::printf("usage: %s [gtest flags] PATH-TO-cerchi.exe\n", argv[0]);
    return 2;
  }
  g_exe = widen(argv[1]);
  return RUN_ALL_TESTS();
}
