% Every subset of sixty items is an answer set: an enumeration that does
% not end in any reasonable time, for a pipeline that head cuts short.
item(1..60).
{ pick(I) : item(I) }.
#show pick/1.
