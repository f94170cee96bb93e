#pragma once
// Gives the full sample class its views: the spreadsheet preview for small
// results and the opening of a written workbook with its associated program.

void InstallLandesSampleViews();
