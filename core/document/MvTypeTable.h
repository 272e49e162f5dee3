#pragma once

// Fills the type registry with every stored class: its code, its serialised
// name and its factory. Programs call it once at start; a second call changes
// nothing. The run's script part gets its factory from InstallReportRun.
bool InitTypeRegistry();
