#pragma once

// Asks the maker's database for the newest version code of the product. A newer one than
// this program's is announced, the download page is opened and the application is asked to
// end; a failure is shown once in the standard error box. Returns in every case.
void CheckNewVersion();
