// Reading /proc/PID/stat.
#include "support/ProcessStat.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

ProcessStat ReadProcessStat(pid_t process) {
  std::ifstream file("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  ProcessStat stat;
  if (!std::getline(file, line)) return stat;
  // After the command's closing parenthesis (the command may hold blanks and parentheses): the
  // state, then among the rest, 12th and 13th, the user and system times.
  const std::size_t at = line.rfind(')');
  if (at == std::string::npos || at + 2 >= line.size()) return stat;
  std::istringstream words(line.substr(at + 2));
  std::vector<std::string> fields;
  for (std::string field; words >> field;) fields.push_back(field);
  if (fields.size() < 13) return stat;
  stat.State = fields[0][0];
  stat.Ticks = std::stoll(fields[11]) + std::stoll(fields[12]);
  return stat;
}
