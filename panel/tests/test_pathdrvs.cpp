// Tests of the reading of pathDrvs.cfg: two lines, line ends, bounded length, and the
// files that must be tolerated silently (missing, a folder, a FIFO).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "panel/pathdrvs.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, removed with its contents afterwards.
class PathDrvs : public ::testing::Test {
 protected:
  fs::path carpeta;

  void SetUp() override {
    std::string plantilla = (fs::temp_directory_path() / "pathdrvs-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable string, and `carpeta` is
    // set only after it.
    ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
    carpeta = plantilla;
    // Stale values, so that an INIT that failed to empty the names would show.
    pathdrvs::PATHTOBGI = "old";
    pathdrvs::PATHTOFONTS = "old";
  }
  void TearDown() override { fs::remove_all(carpeta); }

  std::string escribir(const std::string& contenido) {
    const fs::path p = carpeta / pathdrvs::ARCHIVO;
    // Binary mode keeps CR LF as written. The temporary stream closes at the end of this
    // statement, so the file is complete before INIT opens it.
    std::ofstream(p, std::ios::binary) << contenido;
    return p.string();
  }
};

TEST_F(PathDrvs, ReadsTheFirstTwoLines) {
  struct Caso {
    const char* contenido;
    const char* bgi;
    const char* fonts;
  };
  // Covers both line ends, a last line without one, a third line that is ignored, and empty lines.
  const Caso casos[] = {
      {"C:\\BP\\BGI\nC:\\BP\\FONTS\n", "C:\\BP\\BGI", "C:\\BP\\FONTS"},
      {"/opt/bgi\r\n/opt/fonts\r\n", "/opt/bgi", "/opt/fonts"},
      {"/solo/una", "/solo/una", ""},
      {"uno\ndos\ntres\n", "uno", "dos"},
      {"\n\n", "", ""},
      {"", "", ""},
  };
  for (const Caso& c : casos) {
    pathdrvs::INIT(escribir(c.contenido));
    EXPECT_EQ(pathdrvs::PATHTOBGI, c.bgi) << c.contenido;
    EXPECT_EQ(pathdrvs::PATHTOFONTS, c.fonts) << c.contenido;
  }
}

TEST_F(PathDrvs, AMissingFileLeavesBothEmpty) {
  pathdrvs::INIT((carpeta / "no-existe.cfg").string());
  EXPECT_EQ(pathdrvs::PATHTOBGI, "");
  EXPECT_EQ(pathdrvs::PATHTOFONTS, "");
}

TEST_F(PathDrvs, ALongLineIsCutAndTheNextLineIsStillRead) {
  const std::string largo(5000, 'a');
  // The line end is found before the cut, so the 5000 - 1024 = 3976 letters left over are dropped
  // and do not become the second name.
  pathdrvs::INIT(escribir(largo + "\nfuentes\n"));
  EXPECT_EQ(pathdrvs::PATHTOBGI, std::string(pathdrvs::LARGO_MAXIMO, 'a'));
  EXPECT_EQ(pathdrvs::PATHTOFONTS, "fuentes");
}

TEST_F(PathDrvs, AFolderOrAFifoInPlaceOfTheFileIsIgnoredWithoutWaiting) {
  const fs::path p = carpeta / "carpeta.cfg";
  fs::create_directory(p);
  // A folder can be opened for reading, but it is not a regular file, so nothing is read from it.
  pathdrvs::INIT(p.string());
  EXPECT_EQ(pathdrvs::PATHTOBGI, "");
  const fs::path fifo = carpeta / "fifo.cfg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  pathdrvs::INIT(fifo.string());  // returns at once: nobody writes to it
  EXPECT_EQ(pathdrvs::PATHTOBGI, "");
  EXPECT_EQ(pathdrvs::PATHTOFONTS, "");
}

TEST_F(PathDrvs, TheFixedFileIsPathDrvsCfgInTheWorkingFolder) {
  escribir("bgi\nfonts\n");
  const fs::path antes = fs::current_path();
  // The fixed name is relative, so the test moves the whole process into its folder, and moves
  // back before the checks and before TearDown deletes it.
  fs::current_path(carpeta);
  pathdrvs::INIT();
  fs::current_path(antes);
  EXPECT_EQ(pathdrvs::PATHTOBGI, "bgi");
  EXPECT_EQ(pathdrvs::PATHTOFONTS, "fonts");
}

}  // namespace
