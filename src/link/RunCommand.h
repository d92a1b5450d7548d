#pragma once

namespace tolvik {

int SendRunCommand();

}  // namespace tolvik
