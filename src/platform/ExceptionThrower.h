// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The UNO runtime turns a call that failed inside the bridge (an office gone mid-call) into
// an exception with a helper of its own, whose one method's description exists only while
// some call is using it. When several threads fail at once, which is how an office's death
// meets a run (the next file's load, and the last file's values and its closing, all in
// flight), one thread can ask for that description while another is destroying it, get
// none, and crash this process. Holding a reference for the process's life keeps it whole.
namespace ExceptionThrower {

// Call once the process's UNO types are set up (after bootstrapping a local context); later
// calls cost nothing.
void hold();

} // namespace ExceptionThrower
