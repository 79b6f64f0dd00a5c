% Several answer sets: every way to pick a team of two out of three people.
person(ann;bob;cid).
{ team(P) : person(P) } = 2.

#show team/1.
