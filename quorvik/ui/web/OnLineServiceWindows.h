#pragma once

// The windows of on-line service runs: the shared viewer with its browser,
// the message window with its stop button, the row list of services and
// the search dialog of the scripts' GetSearchParams. The program installs
// them at start-up; a test installs them over its own archive.
//
//     quorvik::InstallOnLineServiceWindows();
//     quorvik::modServiziInLinea::RunOnLineService(...);

namespace quorvik {

void InstallOnLineServiceWindows();

} // namespace quorvik
