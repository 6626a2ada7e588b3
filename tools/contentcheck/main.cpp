// contentcheck: runs the content check on a content folder and prints every issue.
// Exit code 0 when the tables pass, 1 when they break a rule, 2 on bad arguments.
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "game/data/ContentCheck.h"
#include "game/world/WorldContentCheck.h"

int main(int argc, char** argv) {
  CLI::App app{"Checks the data tables, the map and the pool templates of a content folder against the rules the game relies on."};
  std::string content = RESORT_CONTENT_DIR;
  bool partial = false;
  app.add_option("--content", content, "content folder holding JsonData/")->capture_default_str();
  app.add_flag("--partial", partial, "do not require a row for every ID of the enumerations");
  CLI11_PARSE(app, argc, argv);

  ZorviGame::ContentCheckOptions options;
  options.requireEveryEnumRow = !partial;
  auto report = ZorviGame::CheckContent(ZorviGame::DirectoriesReader({content}), options);
  // The map and pool templates against the tables, once the tables themselves hold.
  if (report.ok()) report = ZorviGame::CheckWorldContent(content);
  if (report.ok()) {
    std::cout << "content check passed: " << content << "\n";
    return 0;
  }
  std::cout << report.ToString() << report.issues.size() << " issue(s) in " << content << "\n";
  return 1;
}
