/* The program's version and product names, in one place for the code (the
   About box's version line, app/Global.h) and for the resource scripts
   (app/resources), which the resource compiler reads with the C
   preprocessor: macros only, nothing else. */
#ifndef NUXO_APP_VERSION_H
#define NUXO_APP_VERSION_H

#define NUXO_VERSION_MAJOR 2
#define NUXO_VERSION_MINOR 0
#define NUXO_VERSION_PATCH 2
/* The numbers above as text; the resource test checks that they agree. */
#define NUXO_VERSION_STRING "2.0.2"
#define NUXO_BUILD_DATE "20071121"

#define NUXO_PRODUCT_NAME "Nuxo Cursor"
#define NUXO_PUBLISHER_NAME "Nuxo Cursor Project"
#define NUXO_COPYRIGHT "Copyright (C) 2007 " NUXO_PUBLISHER_NAME

#endif
