#include "help_format.h"

#include <algorithm>
#include <vector>

namespace vstrender {
namespace {

// The options of the option groups of `app`, and of theirs, in the order
// given.
void collectOptions(const CLI::App* app, std::vector<const CLI::Option*>& options) {
  for (const CLI::App* group : app->get_subcommands({})) {
    if (!group->get_name().empty()) continue;
    for (const CLI::Option* option : group->get_options()) {
      // Each group has a help flag of its own, which only the program shows.
      if (option->nonpositional() && option != group->get_help_ptr()) options.push_back(option);
    }
    collectOptions(group, options);
  }
}

}  // namespace

std::string SectionFormatter::make_subcommands(const CLI::App* app, CLI::AppFormatMode) const {
  std::vector<const CLI::Option*> options;
  collectOptions(app, options);
  std::vector<std::string> headings;
  for (const CLI::Option* option : options) {
    if (std::find(headings.begin(), headings.end(), option->get_group()) == headings.end())
      headings.push_back(option->get_group());
  }
  std::string text;
  for (const std::string& heading : headings) {
    std::vector<const CLI::Option*> inGroup;
    std::copy_if(options.begin(), options.end(), std::back_inserter(inGroup),
                 [&heading](const CLI::Option* option) { return option->get_group() == heading; });
    text += make_group(heading, false, inGroup);
  }
  return text;
}

}  // namespace vstrender
