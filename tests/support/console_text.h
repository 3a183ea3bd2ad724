// What the console writes for its menus and prompt, as the tests expect it.
#pragma once

#include <string>

inline const std::string kMenu =
    "1. Enter by Admin\n2. Enter by User for Print\n3. Check Ink & Paper\n"
    "4. Exit Programm\n";
inline const std::string kAdminMenu =
    "\nSelect Function\n1.Open UserList  //Admin Show UserList ***\n"
    "2.Remove User  //Admin Del ***\n3.Register User  //Admin Reg ***\n"
    "4.Refill ink paper  //Admin A4 *** or Admin ink ***\n5.Exit\n";
inline const std::string kPrompt =
    "Input : UserName Input : CopyFile : \n(if you want to retrun main , input "
    "~return main~)(if you want to stop print, input ~stop print~)\n";
