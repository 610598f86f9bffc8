/* Identifiers of the program's resources, shared by the resource script
   (app/resources/NuxoCursor.rc) and the code that loads them: macros only.
   The icon with the lowest number is the one the shell shows for the
   program's file. */
#ifndef NUXO_APP_RESOURCE_IDS_H
#define NUXO_APP_RESOURCE_IDS_H

#define IDI_NUXO_EFFECTS_ON 1
#define IDI_NUXO_EFFECTS_OFF 2

#endif
