#pragma once
// Plugs every page folder's pages, commands and dialogs into the shell: the one list of what
// the program is made of, shared by the program's main and everything that starts it the same way.
void RegisterQivParts();
