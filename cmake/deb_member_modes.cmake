# SPDX-FileCopyrightText: 2026 The toggle-solver developers
# SPDX-License-Identifier: MIT
# Run by cpack once it has written the packages (CPACK_PACKAGE_FILES). CPack gives the three ar
# members of a .deb the mode of its temporary files, which follows the umask; they are set to 0644,
# as dpkg-deb writes them, so that the package does not depend on the umask. dpkg-dev, which the
# package's dependencies are computed with, brings perl.
set(set_modes [=[
  open(my $deb, '+<:raw', $ARGV[0]) or die "$ARGV[0]: $!\n";
  my $magic;
  read($deb, $magic, 8) == 8 && $magic eq "!<arch>\n" or die "$ARGV[0] is no ar archive\n";
  my $at = 8;
  while (read($deb, my $header, 60) == 60) {
    my $size = substr($header, 48, 10) + 0;
    seek($deb, $at + 40, 0) or die "$ARGV[0]: $!\n";
    print $deb '100644  ' or die "$ARGV[0]: $!\n";
    $at += 60 + $size + $size % 2;
    seek($deb, $at, 0) or die "$ARGV[0]: $!\n";
  }
  close($deb) or die "$ARGV[0]: $!\n";
]=])
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "[.]deb$")
    execute_process(COMMAND perl -e "${set_modes}" "${package}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
