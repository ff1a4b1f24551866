// The moment of the build. This file alone is compiled anew on every build
// (see CMakeLists.txt), so it includes nothing: it costs no time.
namespace tabel {
extern const char kBuildDate[] = __DATE__;
extern const char kBuildTime[] = __TIME__;
} // namespace tabel
